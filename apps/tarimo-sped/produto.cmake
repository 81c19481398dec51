tarimo_produto(tarimo-sped tarimo-sped "Tarimo SPED" tarimo_sped)

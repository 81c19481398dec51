tarimo_produto(tarimo-sped-verifica tarimo-sped-verifica "Tarimo SPED Verifica" tarimo_sped)

tarimo_produto(tarimo-principio-ativo tarimo-principio-ativo "Tarimo Principio Ativo" tarimo_stock tarimo_core)

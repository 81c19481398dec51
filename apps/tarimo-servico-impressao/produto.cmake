tarimo_produto(tarimo-servico-impressao tarimo-servico-impressao "Tarimo Servico Impressao" tarimo_stock tarimo_core)

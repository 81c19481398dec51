tarimo_produto(tarimo-gera-script tarimo-gera-script "Tarimo Gera Script" tarimo_core)

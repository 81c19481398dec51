tarimo_produto(tarimo-gerar-script tarimo-gerar-script "Tarimo Gerar Script"  tarimo_core)

tarimo_produto(tarimo-importar-arqtxt tarimo-importar-arqtxt "Tarimo Importar Clientes" tarimo_imports tarimo_core)

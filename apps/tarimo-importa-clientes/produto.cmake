tarimo_produto(tarimo-importa-clientes tarimo-importa-clientes "Tarimo Importa Clientes" tarimo_imports tarimo_core)

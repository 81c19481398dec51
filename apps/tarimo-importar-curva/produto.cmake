tarimo_produto(tarimo-importar-curva tarimo-importar-curva "Tarimo Importar Curva" tarimo_imports tarimo_core)

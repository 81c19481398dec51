tarimo_produto(tarimo-importa-curva tarimo-importa-curva "Tarimo Importa Curva" tarimo_imports tarimo_core)

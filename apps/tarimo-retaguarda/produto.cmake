tarimo_produto(tarimo-retaguarda tarimo-retaguarda "Tarimo Retaguarda" tarimo_core)

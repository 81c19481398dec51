tarimo_produto(tarimo-retaguarda tarimo-retaguarda "Tarimo Retaguarda" tarimo_pos_check tarimo_core)

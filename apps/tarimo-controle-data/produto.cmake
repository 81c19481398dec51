tarimo_produto(tarimo-controle-data tarimo-controle-data "Tarimo Controle Data" tarimo_pos_check tarimo_core)

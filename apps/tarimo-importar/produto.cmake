tarimo_produto(tarimo-importar tarimo-importar "Tarimo Importar" tarimo_pos_check tarimo_core)

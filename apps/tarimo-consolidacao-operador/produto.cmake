tarimo_produto(tarimo-consolidacao-operador tarimo-consolidacao-operador "Tarimo Consolidacao Operador" tarimo_pos_check tarimo_core)

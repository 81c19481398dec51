tarimo_produto(tarimo-conferencia tarimo-conferencia "Tarimo Conferencia" tarimo_pos_check)

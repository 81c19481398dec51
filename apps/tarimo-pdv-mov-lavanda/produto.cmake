tarimo_produto(tarimo-pdv-mov-lavanda tarimo-pdv-mov-lavanda "Tarimo Conferencia Lavanda" tarimo_pos_check tarimo_core)

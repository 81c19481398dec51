tarimo_produto(tarimo-importa-memoria-fiscal tarimo-importa-memoria-fiscal "Tarimo Importa Memoria Fiscal" tarimo_pos_check)

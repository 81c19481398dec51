tarimo_produto(tarimo-custo-medio tarimo-custo-medio "Tarimo Custo Medio" tarimo_pos_check tarimo_core)

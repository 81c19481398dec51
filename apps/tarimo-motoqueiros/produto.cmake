tarimo_produto(tarimo-motoqueiros tarimo-motoqueiros "Tarimo Motoqueiros" tarimo_riders tarimo_core)

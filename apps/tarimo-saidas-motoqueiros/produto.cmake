tarimo_produto(tarimo-saidas-motoqueiros tarimo-saidas-motoqueiros "Tarimo Saidas Motoqueiros" tarimo_riders)

tarimo_produto(tarimo-estorno-os tarimo-estorno-os "Tarimo Estorno OS" tarimo_auxiliary tarimo_core)

tarimo_produto(tarimo-conferencia-ressuprimento tarimo-conferencia-ressuprimento "Tarimo Conferencia Ressuprimento" tarimo_stock tarimo_core)

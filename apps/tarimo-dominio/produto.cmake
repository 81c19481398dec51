tarimo_produto(tarimo-dominio tarimo-dominio "Tarimo Dominio" tarimo_accounting_export)

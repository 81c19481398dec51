tarimo_produto(tarimo-exporta-dominio tarimo-exporta-dominio "Tarimo Exporta Dominio" tarimo_accounting_export)

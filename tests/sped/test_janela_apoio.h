#pragma once
// The SPED window opened offscreen over a test central database: the logged
// user 10 with one economic group holding the branches a test names, and
// helpers to reach controls and grid rows by name and text.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "sped/JanelaSped.h"
#include "sped/SelecaoGrade.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

namespace tarimo::teste {

// User 10 may use group 1 ("REDE") and every branch given.
inline void PreparaGrupoSped(BancoTeste& central, const QList<int>& filiais) {
    QString sql = QStringLiteral("insert into glb_usu (cd_usu, nm_usu) values (10, 'ANA') on conflict do nothing;"
                                 "insert into prc_grp_econ values (1, 1, 'REDE', 0);"
                                 "insert into glb_usu_prc_grp_econ (cd_emp, cd_usu, cd_grp_econ) values (1, 10, 1);");
    for (int f : filiais)
        sql += QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant, sts_filial) values (1, %1, "
                              "'FILIAL %1', 0) on conflict (cd_emp, cd_filial) do update set nm_fant = "
                              "excluded.nm_fant, sts_filial = 0;"
                              "insert into prc_grp_econ_prc_filial values (1, %1, 1);"
                              "insert into glb_usu_filial values (1, %1, 10);")
                   .arg(f);
    central.executa(sql);
    estado().cdUsu = 10;
    estado().cdEmp = 1;
}

// The window loaded, the period set, the occurrence type chosen.
inline std::unique_ptr<JanelaSped> AbreJanelaSped(const char* opcao, const QString& de, const QString& ate) {
    auto j = std::make_unique<JanelaSped>();
    EXPECT_TRUE(j->carrega());
    j->findChild<QRadioButton*>(QString::fromLatin1(opcao))->click();
    j->findChild<QLineEdit*>(QStringLiteral("MSK_DT_INICIAL"))->setText(de);
    j->findChild<QLineEdit*>(QStringLiteral("MSK_DT_FINAL"))->setText(ate);
    return j;
}

template <typename T> T* Controle(const QWidget& janela, const char* nome) {
    T* c = janela.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_TRUE(c) << nome;
    return c;
}

// The first data row whose column holds the text; -1 when none.
inline int LinhaCom(const Grade& g, int coluna, const QString& texto) {
    for (int l = 1; l < g.linhas(); ++l)
        if (g.texto(l, coluna) == texto)
            return l;
    return -1;
}

// A double click on a data row, as the view reports it.
inline void DuploClique(Grade& g, int linha) {
    emit g.doubleClicked(g.model()->index(linha - 1, 1));
}
inline void Clique(Grade& g, int linha) {
    emit g.clicked(g.model()->index(linha - 1, 1));
}

} // namespace tarimo::teste

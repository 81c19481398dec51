// The message of a correction save as the SPED window shows it.
#include <gtest/gtest.h>

#include "sped/AbaSped.h"

using namespace tarimo;

// Runs MontaMensagemGravacao over four lists of save results and compares type, text and warnings
// with the expected ones. Some saved and some refused gives Parcial, with the refusals in the
// text; none saved gives a fixed text, and the refusals move to the warnings. A record saved
// without its log still counts as saved, so the type stays Sucesso.
TEST(JanelaMensagem, TodasAlgumasNenhuma) {
    using E = OcorrenciaJanela::Estado;
    const OcorrenciaJanela ok{1, 2, QStringLiteral("10"), E::Gravado, {}};
    const OcorrenciaJanela semLog{2, 2, QStringLiteral("11"), E::GravadoSemLog, QStringLiteral("gravado sem log")};
    const OcorrenciaJanela falha{3, 7, QStringLiteral("12"), E::NaoGravado,
                                 QStringLiteral("alterada por outro usuário")};
    // Branch 0 comes with a participant code instead of an invoice number: its line reads "Código
    // FOR_5: ..." where branch 7 gives "Filial 007, número 12: ...".
    const OcorrenciaJanela participante{4, 0, QStringLiteral("FOR_5"), E::NaoGravado, QStringLiteral("sem cidade")};
    struct Caso {
        QList<OcorrenciaJanela> ocorrencias;
        MensagemJanela::Tipo tipo;
        QString texto;
        QString avisos;
    };
    const Caso casos[] = {
        {{ok}, MensagemJanela::Tipo::Sucesso, QStringLiteral("Registro gravado com sucesso."), {}},
        {{ok, semLog},
         MensagemJanela::Tipo::Sucesso,
         QStringLiteral("Registro gravado com sucesso."),
         QStringLiteral("Gravado(s) sem log:\nFilial 002, número 11: gravado sem log")},
        {{ok, falha, participante},
         MensagemJanela::Tipo::Parcial,
         QStringLiteral("1 registro(s) gravado(s); 2 não gravado(s):\nFilial 007, número 12: alterada por outro "
                        "usuário\nCódigo FOR_5: sem cidade"),
         {}},
        {{falha},
         MensagemJanela::Tipo::Nenhum,
         QStringLiteral("Transação não efetuada!"),
         QStringLiteral("Filial 007, número 12: alterada por outro usuário")},
    };
    for (const Caso& c : casos) {
        const MensagemJanela m = MontaMensagemGravacao(c.ocorrencias);
        // The cast gives gtest a plain number to print, and the expected text tells which case
        // failed.
        EXPECT_EQ(int(m.tipo), int(c.tipo)) << c.texto.toStdString();
        EXPECT_EQ(m.texto, c.texto);
        EXPECT_EQ(m.avisos, c.avisos);
    }
}

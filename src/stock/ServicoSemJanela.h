#pragma once
// The print service run by a scheduler or a user unit: the window's engine
// and per-user options, lists to a printer or to PDF files, until asked to
// stop (or after one poll). Lines go to the streams given, so the command line
// only parses its arguments.
#include <QString>
#include <QTextStream>
#include <functional>

namespace tarimo {

struct PedidoServicoSemJanela {
    bool umaVez = false;
    bool paraPdf = false;
    QString pastaPdf;
    QString impressora; // empty: the default printer
    // Pause between polls; while the central database is unreachable it
    // doubles at each failed poll, up to the maximum.
    int pausaMs = 6000;
    int pausaMaximaMs = 60000;
};

inline const QString MsgSemConexaoCentral = QStringLiteral("Sem conexão com o banco de dados central: ");
inline const QString MsgConexaoCentralRestabelecida =
    QStringLiteral("Conexão com o banco de dados central restabelecida.");

enum CodigoServico { ServicoOk = 0, ServicoComFalhas = 1, ServicoErro = 2 };

// `continuar` is asked between lists and during the pause between polls.
// A lost central connection is opened again by the next poll; the loss and the
// return are each said once on `erro`, not at every poll.
CodigoServico ExecutaServicoSemJanela(const PedidoServicoSemJanela& pedido, const std::function<bool()>& continuar,
                                      QTextStream& saida, QTextStream& erro);

} // namespace tarimo

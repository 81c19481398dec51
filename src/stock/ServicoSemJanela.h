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
};

enum CodigoServico { ServicoOk = 0, ServicoComFalhas = 1, ServicoErro = 2 };

// `continuar` is asked between lists and during the pause between polls.
CodigoServico ExecutaServicoSemJanela(const PedidoServicoSemJanela& pedido, const std::function<bool()>& continuar,
                                      QTextStream& saida, QTextStream& erro);

} // namespace tarimo

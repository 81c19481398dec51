#pragma once
// The POS date tree (FRM_CONTROL_DATA) as plain nodes: companies, branches,
// the versions each store reported, and per cash desk with a fiscal printer
// its movement date, whether it is open and its POS version. Read from the
// central database in four set-based statements, built in memory.
#include <QList>
#include <QString>

namespace tarimo {

enum class CorNo { Padrao, Vermelho, Teal, Preto, Verde, Azul, TituloInativo };
using CorNoData = CorNo;

// 0xRRGGBB of a fixed colour; -1 for the default and the system colour.
int rgbCorNoData(CorNoData cor);

enum class NivelNo { Empresa, Filial, Versao, Caixa, VersaoCaixa };

struct NoControleData {
    using Nivel = NivelNo;
    QString chave;
    QString chavePai; // empty for a company
    QString texto;
    NivelNo nivel = NivelNo::Empresa;
    CorNo cor = CorNo::Padrao;
    bool negrito = false;
};

// Carrega_Emp_Filial's reading, on the central connection. Nodes come in the
// order they are added (each after its parent); a node whose key already
// exists is left out and the load goes on. A failed read goes to the error
// window, whose Repeat runs it again; *ok false when the user gives up.
QList<NoControleData> CarregaControleData(bool* ok = nullptr);
using ArvoreControleData = QList<NoControleData>;
// The same into `arvore`; false when a read failed.
bool CarregaArvoreControleData(ArvoreControleData& arvore);

// The copy: one line per branch (its text, then a TAB and the text of each
// node under it), each ended by CR LF. Company nodes start no line, so with
// several companies every company's branches still get their own lines.
QString TextoCopiaControleData(const QList<NoControleData>& nos);

} // namespace tarimo

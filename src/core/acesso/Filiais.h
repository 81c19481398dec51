#pragma once
// Branch and economic-group lists for multi-select list boxes: each entry shows
// a name and carries the code as its Qt::UserRole data (ListaSelecionados turns
// the selection into an IN list).
//
// Every code list given here (economic groups, fiscal regions, banners,
// electronic-order groups) is a list of integers bound as parameters
// ("IN (?,?,?)", one placeholder per code); no caller text reaches the SQL
// except the extra condition, which is the caller's own fixed program text with
// its values in parametrosExtra.
#include <QList>
#include <QString>
#include <QVariantList>

class QListWidget;

namespace tarimo {

struct OpcoesFiliais {
    qint16 grupoEconomico = 0;      // 0 = none
    bool selecionado = false;       // every entry selected
    QString condicaoExtra;          // appended last ("AND ..." not needed)
    QVariantList parametrosExtra;   // values of the extra condition's placeholders
    bool semOperadorLogado = false; // PRC_FILIAL.FLAG_OPERADOR_LOG = 0
    bool todasFiliais = false;      // every branch of PRC_FILIAL, whoever the user
    bool somenteLojas = false;      // ESPECIE_FILIAL = 1
    QList<qint32> gruposEconomicos; // used when grupoEconomico is 0
    bool polo = false;              // hub branches only
    QList<qint32> regioesFiscais;
    qint16 bandeira = 0;     // 0 = none
    QList<qint32> bandeiras; // used when bandeira is 0; also the electronic-order groups
    qint16 filialDeposito = 0;
    qint16 centroDeposito = 0;
    bool pedidoEletronico = false; // electronic-order groups
};

// The statement pieces the branch list runs (exposed for tests).
struct InstrucaoFiliais {
    QString tabelas;
    QString condicao;
    QVariantList parametros;
};
InstrucaoFiliais MontaFiliais(const OpcoesFiliais& opcoes);

// "(?,?,?)": one placeholder per value.
QString MarcadoresIn(qsizetype quantidade);

// Fills the list with the branches the current user may work with, narrowed
// by one of group, banner, deposit and electronic-order groups (the later
// ones take precedence), and independently by hub, fiscal region and
// logged-operator flag. Shown: NM_FILIAL_LISTA, or NM_FANT when null; ordered by
// ORDEM_LST_FILIAL. The first entry becomes the current one (selection left as
// the selected flag made it).
void CarregaFiliais(QListWidget* lista, const OpcoesFiliais& opcoes);

// The same, arguments in the system's usual order.
void CarregaFiliais(QListWidget* lista, qint16 grupoEconomico, bool selecionado = false,
                    const QString& condicaoExtra = QString(), bool semOperadorLogado = false, bool todasFiliais = false,
                    bool somenteLojas = false, const QList<qint32>& gruposEconomicos = {}, bool polo = false,
                    const QList<qint32>& regioesFiscais = {}, qint16 bandeira = 0, const QList<qint32>& bandeiras = {},
                    qint16 filialDeposito = 0, qint16 centroDeposito = 0, bool pedidoEletronico = false,
                    const QVariantList& parametrosExtra = {});

// Active economic groups: all of them with todosGrupos, otherwise those of the
// user (plus the extra condition). Shown NM_GRP_ECON, ordered by it.
void CarregaGruposEconomicos(QListWidget* lista, qint32 cdUsu, bool selecionado = false,
                             const QString& condicaoExtra = QString(), bool todosGrupos = false,
                             const QVariantList& parametrosExtra = {});

} // namespace tarimo

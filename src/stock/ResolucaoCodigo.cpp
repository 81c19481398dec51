#include "stock/ResolucaoCodigo.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/dados/InstrucaoRegistrada.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/interface/Mensagens.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// Compares with the ASCII digits because QChar::isDigit also accepts digits of other scripts.
// Empty text gives false.
bool soDigitos(const QString& t) {
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Bar code, then product code; the join brings description and box units.
const QString SqlBarra = QStringLiteral("select b.cd_prod, coalesce(b.ean_caixa_fechada, 0), 0"
                                        " from est_prod_cd_barra b where b.cd_emp = ? and b.cd_barra = ?");
// The constants fill the caixa and origem columns of the union: origin 1 sorts product code
// matches after the bar code matches, which carry 0.
const QString SqlCodigo = QStringLiteral("select p.cd_prod, 0, 1 from est_prod p where p.cd_emp = ? and p.cd_prod = ?");
const QString SqlPlu = QStringLiteral("select p.cd_prod, 0 as caixa, 2 as origem, p.ds_prod,"
                                      " coalesce(p.qt_uni_ressuprimento, 0) from est_prod p"
                                      " where p.cd_emp = ? and p.plu_prod = ? order by p.cd_prod");

// At least one flag must be true, or the derived table would be empty and the SQL invalid. The
// values bind as company and bar code, company and product code, then the company again for the
// outer join, leaving out the pair of an unused part.
QString sqlModoCodigo(bool barra, bool codigo) {
    QStringList partes;
    if (barra)
        partes << SqlBarra;
    if (codigo)
        partes << SqlCodigo;
    return QStringLiteral("select x.cd_prod, x.caixa, x.origem, p.ds_prod, coalesce(p.qt_uni_ressuprimento, 0)"
                          " from (") +
           partes.join(QStringLiteral(" union all ")) +
           QStringLiteral(") x (cd_prod, caixa, origem) left join est_prod p on p.cd_emp = ? and p.cd_prod ="
                          " x.cd_prod order by x.origem, x.cd_prod");
}

} // namespace

ResolucaoCodigo::ResolucaoCodigo(const QString& nomeConexao) : nomeConexao_(nomeConexao) {}

// The false argument keeps QSqlDatabase::database from opening a closed connection as a side
// effect.
QSqlDatabase ResolucaoCodigo::conexao() const {
    return nomeConexao_.isEmpty() ? conexaoCentral() : QSqlDatabase::database(nomeConexao_, false);
}

int ResolucaoCodigo::leModo() {
    int modo = 0;
    QSqlQuery q(conexao());
    q.setForwardOnly(true);
    if (q.prepare(QStringLiteral("select ign_cd_prod_int from prc_emp where cd_emp = ?"))) {
        q.addBindValue(int(estado().cdEmp));
        if (ExecutaPreparadaRegistrada(q) && q.next()) {
            AnotaInstrucao(q.lastQuery(), QStringLiteral("BuscaCodigoProduto"));
            modo = q.value(0).toInt();
        }
    }
    if (modo == 0) {
        const QString ini = estado().caminhoIni.isEmpty() ? CaminhoArquivoIni() : estado().caminhoIni;
        modo = LeIni(QStringLiteral("Outros Parametros"), QStringLiteral("Pesquisar Por PLU"), ini).trimmed().toInt();
    }
    modo_ = modo;
    return modo_;
}

qint32 ResolucaoCodigo::codigoNumerico(const QString& texto) {
    QString t = texto.trimmed();
    if (!soDigitos(t))
        return 0;
    // Zeros go before the length test, so "0000000000123" gives 123. At most ten digits then
    // remain, which fit a qlonglong, and the last line applies the 32-bit limit.
    while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    if (t.size() > 10)
        return 0;
    const qlonglong v = t.toLongLong();
    return v > 0 && v <= 2147483647LL ? qint32(v) : 0;
}

// Padding does not disturb the check digit, since the weights count from the right and added zeros
// add nothing to the sum.
QString ResolucaoCodigo::candidatoCodBarra(const QString& texto) {
    if (texto.size() > 12)
        return texto;
    return texto.trimmed().rightJustified(13, QLatin1Char('0'));
}

// "007" gives "7", "12A7" gives "12" and "ABC" gives "0". The result stays text, so a long number
// cannot overflow.
QString ResolucaoCodigo::valorPlu(const QString& texto) {
    const QString t = texto.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isDigit() && t[n].unicode() < 128)
        ++n;
    QString d = t.left(n);
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return d.isEmpty() ? QStringLiteral("0") : d;
}

bool ResolucaoCodigo::ValidaCodBarra(const QString& codigo, bool informa) {
    bool ok = soDigitos(codigo) && codigo.size() >= 2;
    if (ok) {
        int soma = 0;
        // from the digit left of the check digit, weights 3, 1, 3, ...
        for (int i = codigo.size() - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
            soma += (codigo[i].unicode() - '0') * peso;
        // The distance from the sum to the next higher ten. For "12345670" the sum is 60, so 70 -
        // 60 gives 10, which stands for check digit 0.
        int verificador = (soma / 10 + 1) * 10 - soma;
        if (verificador == 10)
            verificador = 0;
        ok = verificador == codigo.back().unicode() - '0';
    }
    if (!ok && informa)
        MsgInconsistencia(QStringLiteral("Código de barras inválido!"));
    return ok;
}

QList<CandidatoProduto> ResolucaoCodigo::BuscaCodigoProduto(const QString& texto, Falha* falha) {
    QList<CandidatoProduto> lista;
    QString sql;
    QVariantList valores;
    const int emp = estado().cdEmp;
    if (modo_ == ModoCodigo) {
        const QString barra = candidatoCodBarra(texto);
        const bool usaBarra = ValidaCodBarra(barra);
        const qint32 codigo = codigoNumerico(texto);
        if (usaBarra || codigo > 0) {
            sql = sqlModoCodigo(usaBarra, codigo > 0);
            if (usaBarra)
                valores << emp << barra;
            if (codigo > 0)
                valores << emp << codigo;
            valores << emp;
        }
    } else if (!texto.trimmed().isEmpty()) {
        sql = SqlPlu;
        valores << emp << valorPlu(texto);
    }
    if (!sql.isEmpty()) {
        ++instrucoes_;
        bool ok = false;
        for (int tentativa = 0; tentativa < 2 && !ok; ++tentativa) {
            auto it = preparadas_.find(sql);
            if (it == preparadas_.end()) {
                QSqlQuery nova(conexao());
                nova.setForwardOnly(true);
                if (!nova.prepare(sql)) {
                    if (falha)
                        *falha = falhaDeSql(nova, QStringLiteral("BuscaCodigoProduto"));
                    return {};
                }
                it = preparadas_.insert(sql, nova);
            }
            for (int i = 0; i < valores.size(); ++i)
                it->bindValue(i, valores[i]);
            ok = it->exec();
            if (!ok) {
                // a connection reopened since: prepare again once
                if (falha)
                    *falha = falhaDeSql(*it, QStringLiteral("BuscaCodigoProduto"));
                preparadas_.erase(it);
            }
        }
        if (!ok)
            return {};
        AnotaInstrucao(sql, QStringLiteral("BuscaCodigoProduto"));
        if (falha)
            *falha = {};
        QSqlQuery& q = preparadas_[sql];
        while (q.next()) {
            CandidatoProduto c;
            c.cdProd = q.value(0).toString();
            bool repetido = false;
            for (const auto& j : lista)
                repetido = repetido || j.cdProd == c.cdProd;
            if (repetido)
                continue;
            c.caixaFechada = q.value(1).toInt() == 1 ? 1 : 0;
            c.existe = !q.value(3).isNull();
            c.dsProd = q.value(3).toString();
            c.qtUniRessuprimento = q.value(4).toInt();
            lista.append(c);
        }
        q.finish();
    }
    if (lista.isEmpty()) {
        CandidatoProduto c;
        c.cdProd = modo_ == ModoCodigo ? texto.left(20) : QStringLiteral("0");
        lista.append(c);
    }
    return lista;
}

} // namespace tarimo

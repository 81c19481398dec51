/*
 * Turns a search definition and what the user typed into SQL conditions, bound parameters, an
 * ordering and finally a limited select. MontaPesquisa checks the input against the operator of
 * the chosen field and answers either a refusal or a filter whose parameters follow the order of
 * their question marks. InstrucaoPostgres and InstrucaoOutros then build the statement around
 * condition and ordering texts. Other helpers read the comma-separated header text for the grid
 * and the marked items kept in estado().
 */
#include "core/interface/DefinicaoConsulta.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "core/dados/Dialeto.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"

namespace tarimo {

namespace {

// The word AND on its own: "DT_INI AND DT_FIM", never the letters inside
// CD_BANDEIRA or ANDAR.
const QRegularExpression& palavraAnd() {
    // A plain \b would see a word edge next to $ or #, which may be part of a column name, so both
    // are listed in the lookarounds.
    static const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_$#])AND(?![A-Za-z0-9_$#])"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString entreParenteses(const QString& texto) {
    return QLatin1Char('(') + texto + QLatin1Char(')');
}

// Blank parts vanish, and each remaining one gets its own parentheses so that an OR inside it
// can't swallow its neighbours: "A = 1", "" and "B LIKE ? OR B LIKE ?" give "(A = 1) AND (B LIKE ?
// OR B LIKE ?)".
QString juntaCondicoes(const QStringList& partes) {
    QStringList cheias;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty())
            cheias << entreParenteses(p.trimmed());
    return cheias.join(QStringLiteral(" AND "));
}

QString operandoTexto(const QString& expressao, bool postgres) {
    // PostgreSQL has no LIKE on numbers: a code searched as text is cast.
    return postgres ? QStringLiteral("CAST(%1 AS VARCHAR)").arg(expressao) : expressao;
}

// "12", "-3", "12,5", "12.5": an exact integer when it is one, else an exact
// decimal text (compared through DecimalSql).
std::optional<QVariant> numeroIgual(const QString& texto) {
    // The type of the result carries meaning: MontaPesquisa compares an integer directly and sends
    // a text through DecimalSql. "12" gives the integer 12, "12,5" the text "12.5".
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
    QString t = texto.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    if (!t.contains(u'.') && !t.contains(u',')) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // An integer too long for 64 bits fails here and is treated like a text that is no number.
        if (ok)
            return QVariant(n);
        return std::nullopt;
    }
    return QVariant(t.replace(u',', u'.'));
}

// A bound decimal text compared exactly with a numeric column, on every kind.
const QString DecimalSql = QStringLiteral("CAST(? AS DECIMAL(28,8))");

// Anything that does not fit the pattern, or a day that does not exist such as 31/02/2024, gives
// an invalid date, which callers must test.
QDate dataDigitada(const QString& texto) {
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

std::optional<Operador> OperadorDeTexto(const QString& texto) {
    // Case and repeated blanks do not matter, so "between  n" is read as EntreNumeros.
    const QString t = texto.simplified().toUpper();
    if (t == QLatin1String("LIKE"))
        return Operador::Like;
    if (t == QLatin1String("="))
        return Operador::Igual;
    if (t == QLatin1String("BETWEEN"))
        return Operador::Entre;
    if (t == QLatin1String("BETWEEN N"))
        return Operador::EntreNumeros;
    return std::nullopt;
}

// There is no separate flag for a date pair: the word AND inside the expression is what marks the
// field as one.
bool CampoPesquisa::parDeDatas() const {
    return expressao.contains(palavraAnd());
}

QStringList CampoPesquisa::colunasDoPar() const {
    if (!parDeDatas())
        return {};
    QStringList partes = expressao.split(palavraAnd());
    for (QString& p : partes)
        p = p.trimmed();
    // Anything but exactly two filled columns gives an empty list, which MontaPesquisa refuses as
    // SemCampo. "DT_INI AND DT_FIM" gives both names, "DT_INI AND" gives none.
    if (partes.size() != 2 || partes[0].isEmpty() || partes[1].isEmpty())
        return {};
    return partes;
}

DefinicaoConsulta& DefinicaoConsulta::campo(const QString& legenda, const QString& expressao, Operador operador,
                                            const QString& ordenacao) {
    camposPesquisa.append(CampoPesquisa{legenda, expressao, operador, ordenacao});
    return *this;
}

DefinicaoConsulta& DefinicaoConsulta::campo(const QString& legenda, const QString& expressao, const QString& operador,
                                            const QString& ordenacao) {
    // An operator text that is not recognised falls back to Like.
    return campo(legenda, expressao, OperadorDeTexto(operador).value_or(Operador::Like), ordenacao);
}

// Fields with a blank legend are left out. EntradaPesquisa::campo and indiceEntreNumeros count
// positions in this shortened list, so they must not be used to index camposPesquisa.
QList<CampoPesquisa> DefinicaoConsulta::camposOferecidos() const {
    QList<CampoPesquisa> r;
    for (const CampoPesquisa& c : camposPesquisa)
        if (!c.legenda.trimmed().isEmpty())
            r << c;
    return r;
}

bool DefinicaoConsulta::temParDeDatas() const {
    for (const CampoPesquisa& c : camposOferecidos())
        if (c.parDeDatas())
            return true;
    return false;
}

// When several fields hold a number range the last one wins; -1 means there is none.
int DefinicaoConsulta::indiceEntreNumeros() const {
    const QList<CampoPesquisa> c = camposOferecidos();
    int indice = -1;
    for (int i = 0; i < c.size(); ++i)
        if (c[i].operador == Operador::EntreNumeros)
            indice = i;
    return indice;
}

// ---------------------------------------------------------------------------

QList<ItemCabecalho> ItensCabecalho(const QString& cabecalho) {
    QList<ItemCabecalho> itens;
    if (cabecalho.trimmed().isEmpty())
        return itens;
    // "<Nome(30)" gives the text "<Nome", width 30, mark "<" and legend "Nome". The split comes
    // first, so a comma can't be used inside the parentheses.
    for (const QString& bruto : cabecalho.split(u',')) {
        ItemCabecalho item;
        const qsizetype abre = bruto.indexOf(u'(');
        item.textoAntesParenteses = abre >= 0 ? bruto.left(abre) : bruto;
        if (abre >= 0) {
            const qsizetype fecha = bruto.indexOf(u')', abre);
            // Without a closing parenthesis the rest of the item is read as the width, and a width
            // that is not a number becomes 0.
            item.largura = bruto.mid(abre + 1, fecha < 0 ? -1 : fecha - abre - 1).trimmed().toInt();
        }
        QString t = item.textoAntesParenteses.trimmed();
        if (t.startsWith(u'<') || t.startsWith(u'>') || t.startsWith(u'^')) {
            item.marca = t.left(1);
            t.remove(0, 1);
        }
        item.legenda = t.trimmed();
        itens << item;
    }
    return itens;
}

QString FormatoGrade(const QString& cabecalho) {
    QStringList partes;
    for (const ItemCabecalho& item : ItensCabecalho(cabecalho)) {
        QString t = item.textoAntesParenteses;
        // The text is padded to one more than its width, and its alignment mark counts as a
        // character: "<Nome(6)" becomes "<Nome" and two blanks, 7 in all. A text already that long
        // still gets one blank.
        const int alvo = item.largura + 1;
        t += t.size() < alvo ? QString(alvo - t.size(), u' ') : QStringLiteral(" ");
        partes << t;
    }
    return partes.join(u'|');
}

QStringList LegendasCabecalho(const QString& cabecalho) {
    // Digits are removed wherever they stand, not only in the width, so "Fone 2(10)" gives "Fone".
    // ItensCabecalho keeps them in its legend.
    static const QRegularExpression fora(QStringLiteral("[()<>^0-9]"));
    QStringList r;
    if (cabecalho.trimmed().isEmpty())
        return r;
    for (QString item : cabecalho.split(u','))
        r << item.remove(fora).trimmed();
    return r;
}

// ---------------------------------------------------------------------------

QString TextoRecusa(RecusaPesquisa recusa) {
    switch (recusa) {
    case RecusaPesquisa::Nenhuma:
        return {};
    case RecusaPesquisa::TextoVazio:
        return QStringLiteral("Informe valores para pesquisa!");
    case RecusaPesquisa::PoucasLetras:
        return QStringLiteral("Informe no mínimo 3 letras para efetuar pesquisa!");
    case RecusaPesquisa::NaoNumerico:
        return QStringLiteral("Este campo é numérico: informe somente números para pesquisa!");
    case RecusaPesquisa::DataInvalida:
        return QStringLiteral("Data inválida!");
    case RecusaPesquisa::ValorInvalido:
        return QStringLiteral("Informe valores numéricos válidos para o intervalo!");
    case RecusaPesquisa::SemCampo:
        return QStringLiteral("Nenhum campo de pesquisa foi definido para esta consulta!");
    }
    return {};
}

// Eleven digits give "123456789-09" and fourteen give "12345678/0001-95". Another count gives an
// empty text, which tells MontaPesquisa that the search is not for a document.
QString TextoDocumento(const QString& texto) {
    const QString d = SoNumeros(texto);
    if (d.size() == 11)
        return d.left(9) + u'-' + d.right(2);
    if (d.size() == 14)
        return d.left(8) + u'/' + d.mid(8, 4) + u'-' + d.right(2);
    return {};
}

std::optional<QString> NumeroDigitado(const QString& texto) {
    QString t = texto.trimmed();
    // An empty box counts as zero, so a range with both boxes empty asks for values equal to 0 and
    // is not refused.
    if (t.isEmpty())
        return QStringLiteral("0");
    // the regional form first: "1.234,56", "1234,56" and "1.234" (thousands)
    static const QRegularExpression comVirgula(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+),\\d+$"));
    static const QRegularExpression milhares(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+$"));
    static const QRegularExpression ponto(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    // "1.234" fits both the thousands form and the plain point form, so this test must come first
    // to read it as 1234. "1.234,56" loses its points before the comma turns into one, giving
    // "1234.56"; the other order would remove the decimal point as well.
    if (comVirgula.match(t).hasMatch() || milhares.match(t).hasMatch())
        return t.remove(u'.').replace(u',', u'.');
    if (ponto.match(t).hasMatch())
        return t;
    return std::nullopt;
}

PesquisaMontada MontaPesquisa(const DefinicaoConsulta& definicao, const EntradaPesquisa& entrada, bool postgres) {
    PesquisaMontada r;
    const QList<CampoPesquisa> campos = definicao.camposOferecidos();
    if (entrada.campo < 0 || entrada.campo >= campos.size()) {
        r.recusa = RecusaPesquisa::SemCampo;
        return r;
    }
    const CampoPesquisa& campo = campos[entrada.campo];
    const bool caixaTexto = campo.operador == Operador::Like || campo.operador == Operador::Igual;

    QString filtro;
    QVariantList parametros;
    if (caixaTexto) {
        const QString texto = entrada.texto.trimmed();
        // The search for duplicated CPFs is a complete question without any text, so it lifts both
        // this refusal and the minimum of three letters.
        if (texto.isEmpty() && !entrada.cpfsDuplicados) {
            r.recusa = RecusaPesquisa::TextoVazio;
            return r;
        }
        // "%" is the window's wildcard ("*" types it) and never counts as a letter:
        // "%%%" would otherwise list the whole table.
        const qsizetype letras = texto.size() - texto.count(u'%');
        // "ab%" has two letters and is refused. Equality is exempt, since a code may well have a
        // single digit.
        if (letras < 3 && campo.operador != Operador::Igual && !entrada.cpfsDuplicados) {
            r.recusa = RecusaPesquisa::PoucasLetras;
            return r;
        }
        if (texto.isEmpty()) {
            // only the duplicated CPFs are asked for: no filter on the field
        } else if (campo.operador == Operador::Igual) {
            // compared as a number: a text that is none would only fail in the database
            const std::optional<QVariant> numero = numeroIgual(texto);
            if (!numero) {
                r.recusa = RecusaPesquisa::NaoNumerico;
                return r;
            }
            filtro = campo.expressao + QStringLiteral(" = ") +
                     (numero->typeId() == QMetaType::QString ? DecimalSql : QStringLiteral("?"));
            parametros << *numero;
        } else {
            // A CPF or CNPJ typed with or without its punctuation finds it
            // written either way. Product codes are never documents.
            QString procurado = entrada.texto;
            QString digitosDocumento;
            if (definicao.titulo != TituloConsulta::Produtos) {
                const QString documento = TextoDocumento(procurado);
                if (!documento.isEmpty()) {
                    r.textoReescrito = documento;
                    procurado = documento;
                    digitosDocumento = SoNumeros(documento);
                }
            }
            // "_" typed by the user is a character like any other, not a wildcard.
            const bool escapa = procurado.contains(u'_') || procurado.contains(u'!');
            // The exclamation mark is doubled first; in the other order the one just put before
            // each underscore would be doubled too. "A_1!" becomes "A!_1!!". The percent sign is
            // left alone because it is the user's wildcard.
            if (escapa)
                procurado.replace(QStringLiteral("!"), QStringLiteral("!!")).replace(QStringLiteral("_"),
                                                                                      QStringLiteral("!_"));
            const QString like = escapa ? QStringLiteral(" LIKE ? ESCAPE '!'") : QStringLiteral(" LIKE ?");
            const QString padrao = entrada.iniciandoCom ? procurado + u'%' : u'%' + procurado + u'%';
            const QString operando = operandoTexto(campo.expressao, postgres);
            if (digitosDocumento.isEmpty()) {
                filtro = operando + like;
                parametros << padrao;
            } else {
                // The second pattern finds the document stored as bare digits, anywhere in the
                // field even when iniciandoCom is set. Digits need no escape, and juntaCondicoes
                // keeps this OR inside parentheses.
                filtro = operando + like + QStringLiteral(" OR ") + operando + QStringLiteral(" LIKE ?");
                parametros << padrao << (u'%' + digitosDocumento + u'%');
            }
        }
    } else if (campo.operador == Operador::Entre) {
        const QDate d1 = dataDigitada(entrada.data1);
        if (!d1.isValid()) {
            r.recusa = RecusaPesquisa::DataInvalida;
            return r;
        }
        if (campo.parDeDatas()) {
            const QStringList par = campo.colunasDoPar();
            if (par.isEmpty()) {
                r.recusa = RecusaPesquisa::SemCampo;
                return r;
            }
            // The roles are reversed here: one typed date is looked for between two columns, so
            // data2 is not read.
            filtro = QStringLiteral("? BETWEEN %1 AND %2").arg(par[0], par[1]);
            parametros << d1;
        } else {
            const QDate d2 = dataDigitada(entrada.data2);
            if (!d2.isValid()) {
                r.recusa = RecusaPesquisa::DataInvalida;
                return r;
            }
            filtro = campo.expressao + QStringLiteral(" BETWEEN ? AND ?");
            parametros << d1 << d2;
        }
    } else {
        const auto v1 = NumeroDigitado(entrada.valor1);
        const auto v2 = NumeroDigitado(entrada.valor2);
        if (!v1 || !v2) {
            r.recusa = RecusaPesquisa::ValorInvalido;
            return r;
        }
        // NumeroDigitado answers texts, so both limits are cast to decimal in the statement
        // instead of being compared as characters.
        filtro = campo.expressao + QStringLiteral(" BETWEEN ") + DecimalSql + QStringLiteral(" AND ") + DecimalSql;
        parametros << *v1 << *v2;
    }

    QStringList partes{definicao.criterio, filtro};
    // juntaCondicoes drops a blank criterion, so its parameters must be dropped with it; otherwise
    // every later value would be bound to the wrong question mark.
    QVariantList todos = definicao.criterio.trimmed().isEmpty() ? QVariantList() : definicao.parametrosCriterio;
    todos << parametros;

    // the value range added to a text or date search
    const int indiceValores = definicao.indiceEntreNumeros();
    // Skipped when the chosen field is itself a number range, since the same two values have
    // already been used for it.
    if (entrada.combinar && indiceValores >= 0 && campo.operador != Operador::EntreNumeros) {
        const auto v1 = NumeroDigitado(entrada.valor1);
        const auto v2 = NumeroDigitado(entrada.valor2);
        if (!v1 || !v2) {
            r.recusa = RecusaPesquisa::ValorInvalido;
            return r;
        }
        partes << campos[indiceValores].expressao + QStringLiteral(" BETWEEN ") + DecimalSql + QStringLiteral(" AND ") +
                      DecimalSql;
        todos << *v1 << *v2;
    }
    if (entrada.somenteConveniadosAtivos)
        partes << QStringLiteral("RC_CLI_CONV_RC_CLI.STS_CRED = 0");
    if (entrada.somenteConcorrentesAtivos)
        partes << QStringLiteral("GLB_CONCORRENCIA.STS_CONCOR = 0");
    if (entrada.cpfsDuplicados) {
        // The subquery brings one question mark of its own, which cdEmp fills.
        partes << QStringLiteral("CPF_FUN IN (SELECT CPF_FUN FROM FP_FUNC WHERE CD_EMP = ? GROUP BY CPF_FUN "
                                 "HAVING COUNT(*) > 1)");
        todos << QVariant(entrada.cdEmp);
    }
    if (entrada.somenteKit)
        partes << QStringLiteral("EST_PROD.FLAG_PROD_KIT = 1");
    if (definicao.tipo == TipoConsulta::MultiplaMovimento && entrada.movimento != TipoMovimento::Todas) {
        partes << QStringLiteral("GLB_NT_OP.TP_TRANSA = ?");
        todos << QVariant(entrada.movimento == TipoMovimento::Entrada ? 0 : 1);
    }

    r.filtro.condicao = juntaCondicoes(partes);
    r.filtro.parametros = todos;
    // Duplicated CPFs are ordered by CPF so that equal ones stand together. Otherwise the field's
    // own ordering comes first; a date pair uses its first column, because its whole expression
    // with AND is no column to order by.
    if (entrada.cpfsDuplicados)
        r.filtro.ordenacao = QStringLiteral("CPF_FUN");
    else if (!campo.ordenacao.trimmed().isEmpty())
        r.filtro.ordenacao = campo.ordenacao.trimmed();
    else if (campo.parDeDatas())
        r.filtro.ordenacao = campo.colunasDoPar().value(0);
    else
        r.filtro.ordenacao = campo.expressao.trimmed();
    return r;
}

// ---------------------------------------------------------------------------

QStringList DivideItensSql(const QString& texto) {
    QStringList itens;
    QString atual;
    int nivel = 0;
    bool aspas = false;
    for (const QChar c : texto) {
        if (c == u'\'')
            aspas = !aspas;
        else if (!aspas && c == u'(')
            ++nivel;
        else if (!aspas && c == u')')
            --nivel;
        if (!aspas && nivel == 0 && c == u',') {
            itens << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    // A blank text gives no items, but after a comma the last item is kept even when empty, so
    // "A," gives two.
    if (!atual.trimmed().isEmpty() || !itens.isEmpty())
        itens << atual.trimmed();
    return itens;
}

namespace {

const QRegularExpression& distinctInicial() {
    static const QRegularExpression re(QStringLiteral("^\\s*DISTINCT\\b\\s*"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool temDistinct(const QString& campos) {
    static const QRegularExpression re(QStringLiteral("\\bDISTINCT\\b"), QRegularExpression::CaseInsensitiveOption);
    return campos.contains(re);
}

// Used for comparing expressions only; the statement itself keeps the text as written.
QString normaliza(const QString& texto) {
    return texto.simplified().toUpper();
}

// The alias of a select item ("X AS Y" gives Y), empty when none.
QString apelido(const QString& item) {
    // The alias must end the item, so the AS inside "CAST(A AS INTEGER)" is not taken for one. An
    // alias written without AS is not recognised.
    static const QRegularExpression re(QStringLiteral("\\s+AS\\s+(\"?[A-Za-z_][A-Za-z0-9_]*\"?)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(item);
    return m.hasMatch() ? m.captured(1).remove(u'"') : QString();
}

} // namespace

// TOP has to follow DISTINCT, so "DISTINCT A" becomes "DISTINCT TOP n A" with n the value of
// LimiteConsulta, while a plain "A" just gets TOP in front.
QString CamposComTop(const QString& campos) {
    static const QRegularExpression re(QStringLiteral("\\bDISTINCT\\b"), QRegularExpression::CaseInsensitiveOption);
    if (temDistinct(campos)) {
        QString r = campos;
        const QRegularExpressionMatch m = re.match(r);
        r.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("DISTINCT TOP %1").arg(LimiteConsulta));
        return r;
    }
    return QStringLiteral("TOP %1 ").arg(LimiteConsulta) + campos;
}

QString CamposDistintos(const QString& campos) {
    return temDistinct(campos) ? campos : QStringLiteral(" DISTINCT ") + campos;
}

// Listing A and B ordered by "C DESC" gives an inner select of A, B and C named coluna1, coluna2
// and ordem1, grouped by the first two and ordered by "max(ordem1) DESC". With no ordering a plain
// DISTINCT select is enough.
QString InstrucaoPostgres(const QString& tabelas, const QString& campos, const QString& condicao,
                          const QString& ordenacao) {
    const QString onde = condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" Where ") + condicao;
    const QString limite = QStringLiteral(" Limit %1").arg(LimiteConsulta);
    if (ordenacao.trimmed().isEmpty())
        return QStringLiteral("Select ") + CamposDistintos(campos) + QStringLiteral(" from ") + tabelas + onde + limite;

    // DISTINCT refuses an ORDER BY expression that is not a listed column.
    // Grouping by every listed column gives the same rows, and each group can
    // then be ordered by its least (greatest, descending) ordering value.
    QString lista = campos;
    // The grouping already removes repeated rows, and a DISTINCT left in front would become part
    // of the first item and stop it from matching an ordering by that column.
    lista.remove(distinctInicial());
    const QStringList itens = DivideItensSql(lista);
    QStringList nomes, nomesExternos;
    for (int i = 0; i < itens.size(); ++i)
        nomes << QStringLiteral("coluna%1").arg(i + 1);
    // These names are given to the inner columns by position, so this list and interna must grow
    // together and in the same order.
    nomesExternos = nomes;

    static const QRegularExpression direcao(
        QStringLiteral("\\s+(ASC|DESC)(\\s+NULLS\\s+(FIRST|LAST))?\\s*$|\\s+NULLS\\s+(FIRST|LAST)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList extras, ordemExterna;
    for (const QString& bruto : DivideItensSql(ordenacao)) {
        QString expressao = bruto;
        QString sufixo;
        // The direction is cut off so that the bare expression can be compared, and put back
        // afterwards: "C DESC NULLS LAST" splits into "C" and " DESC NULLS LAST".
        const QRegularExpressionMatch m = direcao.match(expressao);
        if (m.hasMatch()) {
            sufixo = m.captured(0);
            expressao.truncate(m.capturedStart());
        }
        const bool descendente = sufixo.contains(QStringLiteral("DESC"), Qt::CaseInsensitive);
        // an ordering that names a listed column (or its alias) orders by it
        int posicao = -1;
        // The first listed item that matches wins. The comparison is of text, so "T.A" does not
        // match "A" and is added as an ordering column instead.
        for (int i = 0; i < itens.size() && posicao < 0; ++i)
            if (normaliza(itens[i]) == normaliza(expressao) ||
                (!apelido(itens[i]).isEmpty() && normaliza(apelido(itens[i])) == normaliza(expressao)))
                posicao = i;
        // A listed column is part of the grouping and can be ordered directly. Another expression
        // may have several values within a group, so it needs min or max to yield one.
        if (posicao >= 0) {
            ordemExterna << nomes[posicao] + sufixo;
        } else {
            const QString nome = QStringLiteral("ordem%1").arg(extras.size() + 1);
            extras << expressao;
            nomesExternos << nome;
            ordemExterna << (descendente ? QStringLiteral("max(") : QStringLiteral("min(")) + nome + QLatin1Char(')') +
                                sufixo;
        }
    }
    QStringList interna = itens;
    interna << extras;
    return QStringLiteral("Select ") + nomes.join(QStringLiteral(", ")) + QStringLiteral(" from (Select ") +
           interna.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabelas + onde +
           QStringLiteral(") consulta(") + nomesExternos.join(QStringLiteral(", ")) + QStringLiteral(") Group by ") +
           nomes.join(QStringLiteral(", ")) + QStringLiteral(" Order by ") + ordemExterna.join(QStringLiteral(", ")) +
           limite;
}

QString InstrucaoOutros(const QString& tipoBanco, const QString& tabelas, const QString& campos,
                        const QString& condicao, const QString& ordenacao) {
    std::unique_ptr<Dialeto> proprio = criaDialeto(tipoBanco);
    // A type for which no dialect is created uses the central one. The reference may point into
    // proprio, which must therefore live until the end of the function.
    const Dialeto& d = proprio ? *proprio : dialetoCentral();
    // A small trial select shows how the dialect writes its limit. If it begins with "Select top",
    // the limit goes through CamposComTop, which knows where DISTINCT belongs, and 0 is passed so
    // that the limit is not given twice.
    const bool usaTop = d.select(QStringLiteral("x"), QStringLiteral("t"), QString(), QString(), 1)
                            .startsWith(QStringLiteral("Select top"), Qt::CaseInsensitive);
    if (usaTop)
        return d.select(CamposComTop(campos), tabelas, condicao, ordenacao, 0);
    return d.select(campos, tabelas, condicao, ordenacao, LimiteConsulta);
}

// ---------------------------------------------------------------------------

void LimpaItensMarcados() {
    // The cleared state is not empty: the first row keeps one filler value at position 0, and the
    // items proper start at 1.
    estado().itensMarcados = {QVariantList{QVariant(0)}};
}

bool NadaMarcado() {
    return QuantidadeMarcada() == 0;
}

int QuantidadeMarcada() {
    const auto& m = estado().itensMarcados;
    if (m.isEmpty())
        return 0;
    // The filler at position 0 is not counted, so the cleared state gives 0. Only the first row
    // decides the count.
    return std::max(0, int(m[0].size()) - 1);
}

QString ItemMarcado(int linha, int item) {
    const auto& m = estado().itensMarcados;
    // Rows count from 0 but items from 1, so asking for item 0 gives an empty text, as does a
    // position outside the list.
    if (linha < 0 || linha >= m.size() || item < 1 || item >= m[linha].size())
        return {};
    return m[linha][item].toString();
}

} // namespace tarimo

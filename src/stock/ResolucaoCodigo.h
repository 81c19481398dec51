#pragma once
// What a bar-code reader or an operator types into a product box: a bar code,
// a product code or a price look-up code (PLU). The resolution turns it into
// candidate products with one indexed statement, which also brings each
// candidate's description and closed-box units, so that a read needs no
// second look-up.
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/erros/Falha.h"

namespace tarimo {

struct CandidatoProduto {
    QString cdProd;       // product code as text (up to 30 characters)
    int caixaFechada = 0; // 1 = read from a closed-box bar code
    bool existe = false;  // the product is in EST_PROD (description below)
    QString dsProd;
    int qtUniRessuprimento = 0; // units in a closed box (0 when not set)
};

class ResolucaoCodigo {
public:
    // Mode 1: bar code, then product code. Any other value: PLU.
    static constexpr int ModoCodigo = 1;

    explicit ResolucaoCodigo(const QString& nomeConexao = QString());

    // Reads the search mode: PRC_EMP.IGN_CD_PROD_INT of the current company,
    // or, when that is 0 or missing, "Pesquisar Por PLU" of [Outros
    // Parametros]. Done when the window is cleared, not per read.
    int leModo();
    void defineModo(int modo) { modo_ = modo; }
    int modo() const { return modo_; }

    // Candidate list without repeated product codes. In mode 1 a text that
    // matches nothing still gives one candidate (its first 20 characters, not
    // existing); in PLU mode nothing found gives the candidate "0". A failed
    // statement gives an empty list and *falha.
    QList<CandidatoProduto> BuscaCodigoProduto(const QString& texto, Falha* falha = nullptr);

    // Statements this object ran (reads), for the one-statement-per-read rule.
    int instrucoes() const { return instrucoes_; }

    // GTIN check digit: weights 3, 1, 3, ... from the digit left of the last
    // one; the last digit must equal the check. Only digits pass, at least two.
    // With `informa` a failure shows "Código de barras inválido!".
    static bool ValidaCodBarra(const QString& codigo, bool informa = false);
    // The text as a product code: digits only after trimming, within the
    // column's range; 0 otherwise.
    static qint32 codigoNumerico(const QString& texto);
    // The bar-code candidate: the text when longer than 12 characters, else
    // the trimmed text left-padded with "0" to 13.
    static QString candidatoCodBarra(const QString& texto);
    // The numeric value of the text written as a number: its leading digits
    // (after trimming) without leading zeros; "0" when none.
    static QString valorPlu(const QString& texto);

private:
    QSqlDatabase conexao() const;
    QString nomeConexao_;
    int modo_ = ModoCodigo;
    int instrucoes_ = 0;
};

} // namespace tarimo

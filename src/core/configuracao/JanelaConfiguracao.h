#pragma once
// The configuration-entry window (shown when the configuration file does not
// exist yet) and the connection-parameters window (offered by the error window
// and by the store connection): one small form over section "Banco de Dados".
//
// Object names, for tests:
//   JanelaConfiguracao   the dialog
//   CBO_TipoBanco        kind of database (the supported kinds)
//   TXT_Servidor         server
//   TXT_ArquivoDados     database, data source or file
//   TXT_Usuario          user
//   TXT_Senha            password: always starts empty; left empty on saving,
//                        the stored password is kept
//   CHK_Odbc             connect through an ODBC data source (Conexao)
//   CMD_Gravar, CMD_Cancelar
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tarimo {

class JanelaConfiguracao : public QDialog {
    Q_OBJECT
public:
    explicit JanelaConfiguracao(const QString& arquivoIni, QWidget* pai = nullptr);

    // The kinds offered in CBO_TipoBanco.
    static QStringList tiposSuportados();

private:
    void gravar();

    QString arquivoIni_;
    QComboBox* tipo_ = nullptr;
    QLineEdit* servidor_ = nullptr;
    QLineEdit* arquivoDados_ = nullptr;
    QLineEdit* usuario_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QCheckBox* odbc_ = nullptr;
};

} // namespace tarimo

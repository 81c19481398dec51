#include <QApplication>

#include "core/Conexao.h"
#include "core/Conexoes.h"
#include "core/Estado.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::estado().produto = QStringLiteral(TARIMO_PRODUTO);
    tarimo::estado().tituloPrograma = QStringLiteral("Retaguarda");
    if (!tarimo::AbreConexao(tarimo::conexaoCentral(), QStringLiteral("VELA2.ini")))
        return 1;
    return 0;
}

// The connected data module of the core tests.
#include "DadosFixture.h"

#include <QFile>

namespace coretest {

void escreveBancoIni(const QString &folder, const QStringList &linhas)
{
    QFile f(base::pathJoin(folder, QStringLiteral("Banco.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[BD]\r\n" + linhas.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
}

void DadosTest::SetUp()
{
    database(); // the suite's copy exists before Banco.ini names it
    programa = std::make_unique<base::ProgramFolderOverride>(pasta.path());
    escreveBancoIni(pasta.path(), {QStringLiteral("IP="), QStringLiteral("Path=") + database().path()});
    dados = outroTerminal();
}

std::unique_ptr<TDados> DadosTest::outroTerminal()
{
    auto d = std::make_unique<TDados>();
    d->DataModuleCreate();
    return d;
}

} // namespace coretest

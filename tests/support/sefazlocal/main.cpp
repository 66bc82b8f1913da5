// sefaz-local: the tests' tax-authority simulator as a program, for a shop's first documents on
// this machine. It starts the simulator on 127.0.0.1, points the program folder's settings at it
// (homologation) and serves until ended with Ctrl+C.
#include "support/SimuladorSefaz.h"
#include "support/sefazlocal/LojaSefazLocal.h"

#include "core/BancoIni.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

namespace {

int primeiraEmpresa(db::Connection &c)
{
    db::Query q(c);
    q.setSql(QStringLiteral("select min(CODIGO) from EMPRESA"));
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? 0 : int(q.field(0).asInteger());
}

void escreve(const QString &texto) { std::fprintf(stderr, "sefaz-local: %s\n", qPrintable(texto)); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        escreve(QStringLiteral("uso: sefaz-local PASTA_DO_PROGRAMA (a pasta do Banco.ini, build/run)"));
        return 2;
    }
    const QString pasta = QDir(args[1]).absolutePath();
    base::ProgramFolderOverride programa(pasta);
    try {
        db::Connection conexao;
        conexao.setParams(core::leBancoIni(core::caminhoBancoIni()));
        conexao.connect();
        const int empresa = primeiraEmpresa(conexao);
        if (empresa == 0)
            throw base::Error(QStringLiteral("Nenhuma empresa cadastrada: inicie o sistema (scripts/run) e cadastre a empresa antes."));
        // Ctrl+C and the end of the terminal are waited for, never handled in the middle of a request.
        sigset_t sinais;
        sigemptyset(&sinais);
        sigaddset(&sinais, SIGINT);
        sigaddset(&sinais, SIGTERM);
        sigaddset(&sinais, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
        testsupport::SimuladorSefaz sefaz;
        const testsupport::LojaSefazLocal loja = testsupport::apontaParaSefazLocal(sefaz, conexao, pasta, empresa);
        conexao.disconnect();
        escreve(QStringLiteral("autoridade fiscal local (SP, homologação) em %1").arg(sefaz.url(QStringLiteral("..."))
                                                                                        .section(QStringLiteral("/ws/"), 0, 0)));
        escreve(QStringLiteral("empresa %1 (CNPJ %2): certificado %3 (senha %4), Arquivo CA %5, serviços em %6")
                    .arg(QString::number(empresa), loja.cnpj, loja.certificado, loja.senha, loja.ca, loja.servicos));
        escreve(QStringLiteral("pronto; Ctrl+C encerra."));
        int sinal = 0;
        sigwait(&sinais, &sinal);
        escreve(QStringLiteral("encerrada (%1 requisições atendidas).").arg(sefaz.requisicoesAtendidas()));
        return 0;
    } catch (const base::Error &e) {
        escreve(e.message());
        return 1;
    }
}

// A program folder of the tests' own, with the schemas the programs carry linked beside it, for
// the component tests that look up schemas or talk to the local tax authority.
#pragma once

#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Paths.h"
#include "platform/net/Mail.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace testenfe {

struct ProgramaComSchemas {
    testsupport::TempDir pasta;
    base::ProgramFolderOverride programa{pasta.path()};

    ProgramaComSchemas()
    {
        EXPECT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Schemas"), pasta.file(QStringLiteral("Schemas"))));
    }
};

// Runs a command-line tool (the XML signature and schema libraries' own) to its end; its exit code,
// with what it wrote in `saida`.
inline int executa(const QString &programa, const QStringList &argumentos, QString &saida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(-1))
        return -1;
    saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

// The bar and QR codes zbarimg reads in a picture, one text each (what it says about its own
// set-up goes to its other channel and is left out).
inline QStringList codigosLidos(const QString &imagem)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), imagem});
    if (!p.waitForFinished(-1))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Every file below `pasta` (its Schemas link aside) whose name ends with `fim`, sorted.
inline QStringList arquivosSob(const QString &pasta, const QString &fim)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(fim) && !f.contains(QStringLiteral("/Schemas/")))
            r << f;
    }
    r.sort();
    return r;
}

// The local mail server, and the component's mail link to it while this lives.
struct Correio {
    testsupport::SmtpTestServer servidor;
    net::Mail mail;
    dfe::TDAZuMail componenteMail{.Mail = &mail, .From = QStringLiteral("loja@teste.com.br"), .FromName = QStringLiteral("Loja")};
    nfe::TDAZuNFe &componente;

    explicit Correio(nfe::TDAZuNFe &c) : componente(c)
    {
        mail.settings().host = QStringLiteral("127.0.0.1");
        mail.settings().port = servidor.port();
        componente.MAIL = &componenteMail;
    }
    ~Correio() { componente.MAIL = nullptr; }
};

} // namespace testenfe

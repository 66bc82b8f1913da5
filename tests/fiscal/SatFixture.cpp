// Builders of the SAT screen's tests.
#include "SatFixture.h"

#include "support/Artifacts.h"
#include "support/sefazlocal/ProgramaTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace fiscaltest {

namespace {
// The same text goes into CODIGO_VINCULACAO and into the simulated device, so both sides hold one
// linking code. The activation code "12345678" is likewise given to both and must be changed in
// both places.
const QByteArray kSignAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
}

// Parameters, terminal row and simulator are ready before the data module and the screen are
// built, the screen last because it takes the module.
void SatTeste::SetUp()
{
    NFCeTeste::SetUp();
    executa(u"update CONFIG set CNPJ = '08.723.218/0001-86', EMPRESA = 'SOFTWARE HOUSE LTDA'"_s);
    pastaEnvio = pastaDe(u"cfe/envio"_s);
    parametros(u"TIPO_APLICATIVO = 'S', CFE_VERSAO = '0.08', AMBIENTE = 1, CODIGO_ATIVACAO = '12345678', "
               "CODIGO_VINCULACAO = :S, PASTA_CFE_ENVIO = :E"_s,
               {{u"S"_s, QString::fromLatin1(kSignAC)}, {u"E"_s, pastaEnvio}});
    // The set-up gives the printer its port in lower case and the printer keeps it open from its
    // activation on: a lower-case file that is there.
    pastaSat = QDir::tempPath() + u"/rida-satscreen-%1"_s.arg(QCoreApplication::applicationPid());
    QDir().mkpath(pastaSat);
    QFile rolo(pastaSat + u"/rolo.prn"_s);
    ASSERT_TRUE(rolo.open(QIODevice::WriteOnly));
    terminal(u"TIPO_SAT_DLL = 'satDinamico_cdecl', CAMINHO_SAT_DLL = :L, MODELO_SAT_DLL = 'N', TIPOIMPRESSORA = '0', "
             "PORTA = :P"_s,
             {{u"L"_s, testsupport::SimuladorSat::biblioteca()}, {u"P"_s, pastaSat + u"/rolo.prn"_s}});
    simulador = std::make_unique<testsupport::SimuladorSat>("12345678", kSignAC, kCnpjEmitente.toLatin1());
    // The receipts are of the fixture's day: the device issues them on it.
    simulador->defineDataHora("20260304101112");
    sat = std::make_unique<fiscal::TDMSat>(*dados);
    satTela = std::make_unique<fiscal::TfrmSat>(*dados, *sat);
    satTela->podeEditar = true;
    produto(1);
    produto(2, u"DESCRICAO = 'CAFE TORRADO 500G'"_s);
}

// The sent files are checked while their folder still exists. The screen then goes before the
// module it refers to, and both before the simulator.
void SatTeste::TearDown()
{
    confereEnvios();
    satTela.reset();
    sat.reset();
    simulador.reset();
    NFCeTeste::TearDown();
    // If the set-up stopped early the path is still empty, and an empty QDir means the current
    // directory, which would then be deleted.
    if (!pastaSat.isEmpty())
        QDir(pastaSat).removeRecursively();
}

void SatTeste::posicionaSat(int codigo, const QString &situacao)
{
    // The tab number is the position of the status letter in LetrasDasAbas, and localiza then
    // loads the list in which the receipt is sought.
    satTela->Aba = int(fiscal::TfrmSat::LetrasDasAbas().indexOf(situacao));
    satTela->localiza();
    ASSERT_TRUE(satTela->qrySat.locate(u"CODIGO"_s, codigo)) << "receipt " << codigo << " not listed";
}

void SatTeste::transmite(int codigo)
{
    // The receipt's present status chooses the tab, so the caller need not know it.
    posicionaSat(codigo, coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, codigo).trimmed());
    satTela->Enviar();
    ASSERT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, codigo).trimmed(), u"T"_s);
}

QString SatTeste::esquemaCFe(bool aplicacao)
{
    return QStringLiteral(RIDA_DB_DIR "/../tests/data/cfe/") +
           (aplicacao ? u"CFeAplicacao_derivado.xsd"_s : u"CFeCompleto_derivado.xsd"_s);
}

QString SatTeste::erroXmllint(const QString &arquivo, const QString &esquema)
{
    QString saida;
    const int r = testenfe::executa(u"xmllint"_s, {u"--noout"_s, u"--schema"_s, esquema, arquivo}, saida);
    // The exit code decides, because xmllint also prints a line when the document validates.
    return r == 0 ? QString() : saida;
}

QByteArray SatTeste::extrato() const
{
    QFile f(pastaSat + u"/rolo.prn"_s);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// TearDown runs this after each test; a test that sent nothing passes with 0.
int SatTeste::confereEnvios()
{
    int conferidos = 0;
    for (const QFileInfo &i : QDir(pastaEnvio).entryInfoList({u"*.xml"_s}, QDir::Files, QDir::Name)) {
        EXPECT_EQ(erroXmllint(i.absoluteFilePath(), esquemaCFe(true)).toStdString(), std::string()) << i.fileName().toStdString();
        testsupport::guardaArquivoArtefato(u"sat/envio/"_s + i.fileName(), i.absoluteFilePath());
        ++conferidos;
    }
    return conferidos;
}

} // namespace fiscaltest

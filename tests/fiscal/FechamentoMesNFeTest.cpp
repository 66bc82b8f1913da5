// The NF-e month close for the accountant: the period cases, the notes that block it (open,
// duplicate, contingency, only inside the period), the zip of the month's -nfe.xml read back by
// unzip, the PDF list with voided and denied notes, and the mail at the local SMTP server with a
// failure shown to the user.
#include "ConsNFeFixture.h"

#include "support/sefazlocal/ServicosNFeFixture.h"

#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/SmtpTestServer.h"

#include <QFile>
#include <QFileInfo>

using namespace fiscaltest;

namespace {

// Closes a month of NF-e through the consultation page and checks what the accountant would
// receive. A test places notes with nota, takes a FechamentoMes from AbreFechamento with the
// address and the paths, and passes it to Gerar, which checks the period and the notes before
// packing, and then to EnviarEmail. The period itself is not in that structure: it is read from
// DataInicial and DataFinal on the page. Messages are scripted before the call that shows them,
// because the call runs through its dialogs before it returns.
class FechamentoNFe : public ConsNFeTeste {
protected:
    void SetUp() override
    {
        ConsNFeTeste::SetUp();
        // Puts the built Relatorio program in the test's folder. The link fails if the name is
        // already taken, and a fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Relatorio"), pasta.file(u"Relatorio"_s)));
        // Another company's accountant with the lower code: a lookup that forgot the company could
        // pick this one.
        executa(u"insert into CONTADOR (CODIGO, NOME, EMAIL, FK_EMPRESA) values (1, 'OUTRO', 'outro@x.com.br', 2)"_s);
        // The mixed case is deliberate: the page shows the address as stored, while the mail goes
        // out in lower case.
        executa(u"insert into CONTADOR (CODIGO, NOME, EMAIL, FK_EMPRESA) values (2, 'ESCRITORIO', "
                "'Contador@Escritorio.com.br', 1)"_s);
    }
    // Gives back the text alone, so callers judge a run by what it printed. The namespace is
    // needed because the fixture's own executa, which runs SQL, would hide the other one.
    QString saida(const QString &programa, const QStringList &argumentos)
    {
        QString texto;
        testenfe::executa(programa, argumentos, texto);
        return texto;
    }
    void servidorDeEmail(quint16 porta)
    {
        // The port is stored as text and the password protected, as the mail code expects to read
        // them.
        parametros(u"EMAILHOST = '127.0.0.1', EMAILPORTA = :P, EMAILUSER = 'Loja@Teste.com.br', EMAILSENHA = :S, "
                   "EMAILSSL = 'N'"_s,
                   {{u"P"_s, QString::number(porta)}, {u"S"_s, security::protectSecret(u"senha-do-email"_s)}});
        // An open query would go on showing the row as it was before the update, so it is closed
        // to force a new read.
        dados->qryConfig.close();
    }
};

TEST_F(FechamentoNFe, PeriodOutsideOneMonthIsRefused)
{
    nota(1101, u"2"_s, {}, true);
    // Taken once and reused: its paths stay on 202603 while the dates on the page change, so each
    // case looks at the same file.
    const fiscal::TfrmConsNFe::FechamentoMes f = lista->AbreFechamento();
    EXPECT_EQ(f.EmailContador, u"Contador@Escritorio.com.br"_s) << "this company's accountant";
    EXPECT_TRUE(f.Arquivo.endsWith(u"/34128745000152/202603.zip"_s)) << f.Arquivo.toStdString();
    EXPECT_TRUE(f.CaminhoRelatorio.endsWith(u"/34128745000152/202603/"_s)) << f.CaminhoRelatorio.toStdString();
    struct Caso {
        QDate inicio, fim;
        bool aceito;
    };
    // After the valid month: a period whose month number goes down from 2 to 1 across a year, one
    // with March at both ends but in different years, and one of 28 days that still touches two
    // months. Comparing month numbers alone would let the third pass.
    const Caso casos[] = {{QDate(2026, 3, 1), QDate(2026, 3, 31), true},
                          {QDate(2025, 2, 1), QDate(2026, 1, 31), false},
                          {QDate(2025, 3, 1), QDate(2026, 3, 31), false},
                          {QDate(2026, 2, 15), QDate(2026, 3, 15), false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString() + " a " + c.fim.toString(Qt::ISODate).toStdString());
        // The accepted case leaves a zip behind, which would make the refused ones look as if they
        // had written it.
        QFile::remove(f.Arquivo);
        lista->DataInicial = c.inicio;
        lista->DataFinal = c.fim;
        dialogos->expectInformation(c.aceito ? u"Compactação concluída!"_s : u"Período Inválido"_s);
        lista->Gerar(f);
        EXPECT_EQ(QFileInfo::exists(f.Arquivo), c.aceito);
    }
}

TEST_F(FechamentoNFe, AnOpenDuplicateOrContingencyNoteOfThePeriodBlocks)
{
    // Gives Gerar something to pack once the blocking note is out of the way; with nothing to pack
    // it throws.
    nota(1201, u"2"_s, {}, true);
    const fiscal::TfrmConsNFe::FechamentoMes f = lista->AbreFechamento();
    for (const QString &situacao : {u"1"_s, u"4"_s, u"7"_s}) {
        SCOPED_TRACE(situacao.toStdString());
        const int pendente = nota(900, situacao);
        dialogos->expectInformation(u"Existem Notas em ABERTO, CONTINGÊNCIA ou com DUPLICIDADE!\r\nNão é Possivel Continuar!"_s);
        lista->Gerar(f);
        // The block comes before any writing, so no partial zip is left.
        EXPECT_FALSE(QFileInfo::exists(f.Arquivo));
        // The same note outside the period does not block it.
        executa(u"update NFE_MASTER set DATA_EMISSAO = '2026-04-01' where CODIGO = :C"_s, {{u"C"_s, pendente}});
        dialogos->expectInformation(u"Compactação concluída!"_s);
        lista->Gerar(f);
        EXPECT_TRUE(QFileInfo::exists(f.Arquivo));
        // The next situation starts by expecting no zip.
        QFile::remove(f.Arquivo);
        // The number 900 is used again in the next round, and a leftover note would mix two
        // situations.
        executa(u"delete from NFE_MASTER where CODIGO = :C"_s, {{u"C"_s, pendente}});
    }
}

TEST_F(FechamentoNFe, TheZipHoldsTheMonthsNotesAndTheMailCarriesItWithTheList)
{
    const int a1 = nota(1001, u"2"_s, {}, true);
    const int a2 = nota(1002, u"2"_s, {}, true);
    const int cancelada = nota(1003, u"2"_s, {}, true);
    // Cancelar works on the note the page stands on, so the position is set first.
    posicionaNota(cancelada);
    // The dialogs are answered in the order they are scripted: the reason, then the confirmation.
    // The reason has 26 characters, above the 15 that the NF-e rules ask for.
    dialogos->expect(testsupport::ScriptedDialogs::Kind::Input, u"Cliente desistiu da compra"_s);
    dialogos->expectInformation(u"Cancelamento realizado com sucesso!"_s);
    lista->Cancelar();
    nota(1004, u"5"_s);
    nota(1005, u"6"_s);
    // The voiding and the denial have no document of their own to pack; another month's note is
    // not this month's.
    const int outroMes = nota(1006, u"2"_s);
    executa(u"update NFE_MASTER set DATA_EMISSAO = '2026-02-10' where CODIGO = :C"_s, {{u"C"_s, outroMes}});

    // Mailing before the package exists, or without the accountant's address, sends nothing.
    fiscal::TfrmConsNFe::FechamentoMes f = lista->AbreFechamento();
    testsupport::SmtpTestServer servidor;
    servidorDeEmail(servidor.port());
    // Here the address is filled in and the zip is missing, so the complaint is about the file.
    dialogos->expectInformation(u"Arquivo não existe"_s);
    lista->EnviarEmail(f);
    // A copy, so that f keeps its address for the real mailing below.
    fiscal::TfrmConsNFe::FechamentoMes semContador = f;
    semContador.EmailContador.clear();
    // This structure lacks the address and the zip too, yet the message is about the address: that
    // check comes first.
    dialogos->expectInformation(u"Informe E-mail do Contador!"_s);
    lista->EnviarEmail(semContador);
    EXPECT_TRUE(servidor.messages().isEmpty());

    int progresso = 0;
    lista->aoProgredir = [&progresso] { ++progresso; };
    dialogos->expectInformation(u"Compactação concluída!"_s);
    lista->Gerar(f);
    // One step for each packed document: two transmitted notes and the cancelled one. The voided,
    // the denied and the February note do not count.
    EXPECT_EQ(progresso, 3);
    EXPECT_EQ(lista->ProgressoMaximo, 3);
    ASSERT_TRUE(QFileInfo::exists(f.Arquivo));
    testsupport::guardaArquivoArtefato(u"fiscal-consnfe/fechamento/202603.zip"_s, f.Arquivo);
    // Option -l lists the names without unpacking, so an independent program confirms that the zip
    // can be read.
    const QString conteudo = saida(u"unzip"_s, {u"-l"_s, f.Arquivo});
    for (int c : {a1, a2, cancelada}) {
        const QString chave = coluna(u"NFE_MASTER"_s, u"CHAVE"_s, c).trimmed();
        EXPECT_TRUE(conteudo.contains(chave + u"-nfe.xml"_s)) << conteudo.toStdString();
    }
    // The loop proves the three are there; this proves that nothing else was packed.
    EXPECT_EQ(lista->Arquivos.size(), 3) << conteudo.toStdString();
    // The cancelled note goes with the cancellation in its protocol.
    for (const QString &arquivo : lista->Arquivos)
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/procNFe_v4.00.xsd"_s).toStdString(), std::string()) << arquivo.toStdString();

    const QString pdf = lista->ArquivoDaLista(f);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    testsupport::guardaArquivoArtefato(u"fiscal-consnfe/fechamento/Lista NF-e Ref.202603.pdf"_s, pdf);
    // Option -layout keeps the columns together and the final dash sends the text to standard
    // output.
    const QString texto = saida(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    // Voided and denied notes appear in the list although they have no file in the zip, so the
    // accountant can account for every number.
    for (const QString &linha : {u"LISTA DE NF-E"_s, u"TRANSMITIDA"_s, u"CANCELADA"_s, u"INUTILIZADA"_s, u"DENEGADA"_s,
                                coluna(u"NFE_MASTER"_s, u"CHAVE"_s, a2).trimmed()})
        EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"1006"_s)) << texto.toStdString();

    dialogos->expectInformation(u"E-mail Enviado Com Sucesso!"_s);
    lista->EnviarEmail(f);
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    // Exactly one: the two refused attempts above sent nothing. It must stop here on failure
    // because the lines below index the list.
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].mailFrom, QByteArray("loja@teste.com.br"));
    EXPECT_EQ(recebidas[0].rcptTo, QList<QByteArray>{"contador@escritorio.com.br"});
    EXPECT_TRUE(recebidas[0].data.contains("Subject: XML E DANFE NF-e REF.202603"));
    EXPECT_TRUE(recebidas[0].data.contains("202603.zip"));
    EXPECT_TRUE(recebidas[0].data.contains("Lista NF-e Ref.202603.pdf")) << recebidas[0].data.left(3000).toStdString();
    EXPECT_TRUE(recebidas[0].data.contains("application/pdf"));
}

TEST_F(FechamentoNFe, AMailThatFailsIsShownToTheUser)
{
    nota(1301, u"2"_s, {}, true);
    const fiscal::TfrmConsNFe::FechamentoMes f = lista->AbreFechamento();
    dialogos->expectInformation(u"Compactação concluída!"_s);
    // The zip has to exist, or EnviarEmail would stop at the missing file and not reach the
    // server.
    lista->Gerar(f);
    quint16 fechada = 0;
    {
        // The server lives just long enough to lend its port. Once the block ends nobody listens
        // there, so the connection fails without relying on a fixed port number.
        testsupport::SmtpTestServer servidor;
        fechada = servidor.port();
    }
    servidorDeEmail(fechada);
    // The failure reaches the user as an error dialog and does not leave EnviarEmail as an
    // exception.
    dialogos->expectError(u"Não foi possível enviar o e-mail ao contador"_s);
    lista->EnviarEmail(f);
}

// Without the company's parameters the page still opens, after the message.
TEST_F(FechamentoNFe, WithoutParametersTheUserIsToldAndThePageOpens)
{
    executa(u"delete from VENDAS_PARAMETROS where EMPRESA = 1"_s);
    dialogos->expectInformation(u"Configure os parametros para emissão do NFCe!"_s);
    const fiscal::TfrmConsNFe::FechamentoMes f = lista->AbreFechamento();
    // The accountant comes from CONTADOR, so losing the parameters row does not affect the
    // address.
    EXPECT_EQ(f.EmailContador, u"Contador@Escritorio.com.br"_s);
}

// A month without a note to pack still gets its list; the empty zip is refused with the reason.
TEST_F(FechamentoNFe, AMonthWithoutNotesWritesTheListAndSaysThereIsNothingToPack)
{
    // A voided number belongs in the list but has no document to pack.
    nota(1401, u"5"_s);
    const fiscal::TfrmConsNFe::FechamentoMes f = lista->AbreFechamento();
    try {
        lista->Gerar(f);
        // Unlike FAIL, this does not leave the test, so the two file checks at the end still run.
        ADD_FAILURE() << "an empty zip was written";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(u"Nenhum arquivo para compactar"_s)) << e.message().toStdString();
    }
    // The list outlives the exception, so it does not depend on the packing having succeeded.
    EXPECT_TRUE(QFileInfo::exists(lista->ArquivoDaLista(f)));
    EXPECT_FALSE(QFileInfo::exists(f.Arquivo));
}

} // namespace

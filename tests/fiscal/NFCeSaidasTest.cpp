// The NFC-e screen's outputs: the month close refused while this company has receipts pending
// (another company's never block it), the archive of the month's XML read back by unzip, the
// list report as PDF, the mail to the accountant at the local SMTP server, and the WhatsApp queue.
#include "NFCeFixture.h"

#include "support/sefazlocal/ServicosNFeFixture.h"

#include "core/FrmEmail.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/SmtpTestServer.h"

#include <QFile>
#include <QFileInfo>

using namespace fiscaltest;
using Kind = testsupport::ScriptedDialogs::Kind;

namespace {

// Drives the NFC-e screen through its month close, report, e-mails and WhatsApp queue, and checks
// what each one leaves behind. SetUp fixes the period to March 2026 and prepares the product, the
// accountant's address and the report program. FechaMes returns the FechamentoMes that Gerar and
// EnviarEmail then work from, so the close runs in that order. Each expected dialog is queued in
// dialogos before the call that opens it. Results are read back from outside the screen: with
// unzip and pdftotext, from a local SMTP server, or from the database.
class SaidasNFCe : public NFCeTeste {
protected:
    void SetUp() override
    {
        NFCeTeste::SetUp();
        // The report program is reached through a link in the test's own folder. If the link
        // cannot be made, ASSERT fails the setup and the test body does not run.
        ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Relatorio"), pasta.file(u"Relatorio"_s)));
        produto(1);
        executa(u"update EMPRESA set EMAIL_CONTADOR = 'contador@escritorio.com.br' where CODIGO = 1"_s);
        // One whole calendar month; it also yields the 202603 in the names of the archive and the
        // report.
        tela->DataInicial = QDate(2026, 3, 1);
        tela->DataFinal = QDate(2026, 3, 31);
    }
    // Creates a receipt of 10.00 in situation G and has it authorised. It returns the receipt's
    // database code, not the number passed in.
    int autorizada(int numero)
    {
        const int r = recibo(numero, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
        autoriza(r);
        return r;
    }
    QString executa2(const QString &programa, const QStringList &argumentos)
    {
        QString saida;
        // The qualified name is needed because the fixture's own executa, which runs SQL, would
        // hide this one that starts a program.
        testenfe::executa(programa, argumentos, saida);
        return saida;
    }
};

TEST_F(SaidasNFCe, FechamentoDoMesRecusadoComPendentesDestaEmpresa)
{
    autorizada(101);
    // Another company's pending and disagreeing receipts never block this company's month.
    const int outra = recibo(900, u"D"_s, {{1, u"1"_s, u"10.00"_s}});
    executa(u"update NFCE_MASTER set FKEMPRESA = 2 where CODIGO = :C"_s, {{u"C"_s, outra}});
    // Total 99 against a single item of 10.00: in this company such a receipt would need
    // recovering before the close.
    const int outraT = recibo(901, u"T"_s, {{1, u"1"_s, u"10.00"_s}});
    executa(u"update NFCE_MASTER set FKEMPRESA = 2, TOTAL = 99 where CODIGO = :C"_s, {{u"C"_s, outraT}});

    const std::optional<fiscal::TfrmNFCe::FechamentoMes> f = tela->FechaMes();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->EmailContador, u"contador@escritorio.com.br"_s);
    // The folder is the company's CNPJ in digits and the file name is the year and month.
    EXPECT_TRUE(f->Arquivo.endsWith(u"/34128745000152/202603.ZIP"_s)) << f->Arquivo.toStdString();

    // The pending receipts appear after FechaMes has already succeeded, so Gerar has to check for
    // them itself. Each situation is tried alone, and the receipt is deleted at the end of the
    // round so that the next warning can come only from the next situation.
    for (const QString &situacao : {u"D"_s, u"G"_s, u"O"_s}) {
        SCOPED_TRACE(situacao.toStdString());
        const int pendente = recibo(200, situacao, {{1, u"1"_s, u"10.00"_s}});
        dialogos->expectWarning(u"Existem NFC-E com DUPLICIDADE, GRAVADO E/OU OFFLINE!\r\nNão é Possivel Continuar!"_s);
        tela->Gerar(*f);
        EXPECT_FALSE(QFileInfo::exists(f->Arquivo));
        executa(u"delete from NFCE_DETALHE where FKVENDA = :C"_s, {{u"C"_s, pendente}});
        executa(u"delete from NFCE_MASTER where CODIGO = :C"_s, {{u"C"_s, pendente}});
    }

    // Less than 31 days, but across two months: the rule is about the calendar month, not the
    // length. f is unchanged, so the refusal comes from the dates on the screen.
    tela->DataInicial = QDate(2026, 2, 15);
    tela->DataFinal = QDate(2026, 3, 15);
    try {
        tela->Gerar(*f);
        ADD_FAILURE() << "a period over two months was accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Período Inválido"_s);
    }
}

TEST_F(SaidasNFCe, ArquivoDoMesComOsXmlERelatorioEnviadoAoContador)
{
    const int r1 = autorizada(101);
    const int r2 = autorizada(102);
    const std::optional<fiscal::TfrmNFCe::FechamentoMes> f = tela->FechaMes();
    ASSERT_TRUE(f.has_value());
    dialogos->expectInformation(u"Compactação concluída!"_s);
    tela->Gerar(*f);
    ASSERT_TRUE(QFileInfo::exists(f->Arquivo));
    testsupport::guardaArquivoArtefato(u"fiscal-nfce/fechamento/202603.zip"_s, f->Arquivo);

    // The option -l only lists the archive's entries, which is enough to find one file per
    // receipt, named after its key.
    const QString lista = executa2(u"unzip"_s, {u"-l"_s, f->Arquivo});
    for (int r : {r1, r2}) {
        const QString chave = coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r);
        EXPECT_TRUE(lista.contains(chave + u"-nfe.xml"_s)) << lista.toStdString();
    }
    EXPECT_EQ(tela->Arquivos.size(), 2);

    // CaminhoRelatorio already ends with a separator, so the file name is appended directly. Gerar
    // has produced this PDF along with the archive.
    const QString pdf = f->CaminhoRelatorio + u"Lista NFC-e202603.pdf"_s;
    ASSERT_TRUE(QFileInfo::exists(pdf));
    testsupport::guardaArquivoArtefato(u"fiscal-nfce/fechamento/Lista NFC-e202603.pdf"_s, pdf);
    const QString texto = executa2(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(texto.contains(u"LISTA DE NFC-E"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r2))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"TRANSMITIDO"_s));

    testsupport::SmtpTestServer servidor;
    // The server listens on a port known only at run time, so the port is passed as a parameter.
    // The password is stored in its protected form, not as plain text.
    parametros(u"EMAILHOST = '127.0.0.1', EMAILPORTA = :P, EMAILUSER = 'Loja@Teste.com.br', EMAILSENHA = :S, "
               "EMAILSSL = 'N'"_s,
               {{u"P"_s, QString::number(servidor.port())}, {u"S"_s, security::protectSecret(u"senha-do-email"_s)}});
    // Closing the query makes the next use read the settings just written; left open, it could
    // still hold the earlier ones.
    dados->qryConfig.close();
    dialogos->expectInformation(u"E-mail Enviado Com Sucesso!"_s);
    tela->EnviarEmail(*f);
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].mailFrom, QByteArray("loja@teste.com.br"));
    EXPECT_EQ(recebidas[0].rcptTo, QList<QByteArray>{"contador@escritorio.com.br"});
    EXPECT_TRUE(recebidas[0].data.contains("Subject: XML E DANFE NFC-e REF.202603"));
    EXPECT_TRUE(recebidas[0].data.contains("202603.ZIP"));
    EXPECT_TRUE(recebidas[0].data.contains("application/pdf"));

    // A copy of the same close with only the accountant's address removed, so nothing else can be
    // the reason for the refusal.
    fiscal::TfrmNFCe::FechamentoMes semContador = *f;
    semContador.EmailContador.clear();
    EXPECT_THROW(tela->EnviarEmail(semContador), base::Error);
}

TEST_F(SaidasNFCe, RelatorioDoMesComResumoPorDiaETributacao)
{
    produto(2, u"CSTICMS = '060', CSOSN = '500'"_s);
    // 1 x 10.00 + 2 x 2.50 = 15.00 transmitted, and below 3 x 5.00 = 15.00 cancelled. By tax code,
    // product 1 adds 10.00 + 4.00 = 14.00 and product 2 adds 5.00 + 15.00 = 20.00, so cancelled
    // receipts count in the tax summary as well.
    recibo(101, u"T"_s, {{1, u"1"_s, u"10.00"_s}, {2, u"2"_s, u"2.50"_s}});
    recibo(102, u"C"_s, {{2, u"3"_s, u"5.00"_s}});
    const int outroDia = recibo(103, u"T"_s, {{1, u"1"_s, u"4.00"_s}});
    executa(u"update NFCE_MASTER set DATA_EMISSAO = '2026-03-05' where CODIGO = :C"_s, {{u"C"_s, outroDia}});
    // Neither a saved receipt nor another company's belongs to the month's list.
    recibo(104, u"G"_s, {{1, u"1"_s, u"100.00"_s}});
    const int outra = recibo(105, u"T"_s, {{1, u"1"_s, u"200.00"_s}});
    executa(u"update NFCE_MASTER set FKEMPRESA = 2 where CODIGO = :C"_s, {{u"C"_s, outra}});

    // Filled by hand with only the output folder, which is all this export needs here; FechaMes is
    // not called.
    fiscal::TfrmNFCe::FechamentoMes f;
    f.CaminhoRelatorio = pasta.file(u"relatorio/"_s);
    const QString pdf = tela->ExportaRelatorioPDF(f);
    testsupport::guardaArquivoArtefato(u"fiscal-nfce/relatorio/Lista NFC-e202603.pdf"_s, pdf);
    // simplified() turns each run of spaces and line breaks into one space, so a row laid out in
    // columns can be matched as a plain phrase.
    const QString texto = executa2(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).simplified();
    // The summary per status and date, then the totals per tax code.
    for (const QString &linha : {u"RESUMO POR SITUAÇÃO E DATA"_s, u"CANCELADO 04/03/2026 15,00"_s,
                                u"TRANSMITIDO 04/03/2026 15,00"_s, u"TRANSMITIDO 05/03/2026 4,00"_s,
                                u"TRIBUTAÇÃO"_s, u"000 102 14,00"_s, u"060 500 20,00"_s})
        EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"100,00"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"200,00"_s)) << texto.toStdString();
}

TEST_F(SaidasNFCe, ReciboQueNaoSeRecuperaImpedeOFechamento)
{
    const int r = autorizada(301);
    // Items that disagree and an XML that cannot rebuild them.
    executa(u"update NFCE_DETALHE set VALOR_ITEM = 7 where FKVENDA = :C"_s, {{u"C"_s, r}});
    // The item now says 7 while the receipt was issued for 10.00. The stored XML could put it
    // right, but X1 is no product code, so recovery fails, the warning lists number 301 and
    // FechaMes returns no value.
    QString xml = coluna(u"NFCE_MASTER"_s, u"XML"_s, r);
    xml.replace(u"<cProd>1</cProd>"_s, u"<cProd>X1</cProd>"_s);
    executa(u"update NFCE_MASTER set XML = :X where CODIGO = :C"_s, {{u"X"_s, xml}, {u"C"_s, r}});
    dialogos->expectWarning(u"Recupere as NFC-e:\r\n301"_s);
    EXPECT_FALSE(tela->FechaMes().has_value());
}

TEST_F(SaidasNFCe, EmailAoClienteComXmlEDanfe)
{
    executa(u"update PESSOA set EMAIL1 = 'Cliente@Exemplo.com.br' where CODIGO = 1"_s);
    const int r = autorizada(501);
    testsupport::SmtpTestServer servidor;
    parametros(u"EMAILHOST = '127.0.0.1', EMAILPORTA = :P, EMAILUSER = 'Loja@Teste.com.br', EMAILSENHA = :S, "
               "EMAILSSL = 'N'"_s,
               {{u"P"_s, QString::number(servidor.port())}, {u"S"_s, security::protectSecret(u"senha-do-email"_s)}});
    dados->qryConfig.close();
    // The receipt is T after authorisation, so the screen has to be positioned in that situation
    // before PreparaEmail reads the current row.
    posiciona(r, u"T"_s);
    core::TFrmEmail email(*dados);
    tela->PreparaEmail(email);
    // The form shows the address as it was registered; only the envelope recipient, checked
    // further down, is in lower case.
    EXPECT_EQ(email.edtEmail, u"Cliente@Exemplo.com.br"_s);
    EXPECT_EQ(email.EdtAssunto, u"NFC-e nº501"_s);
    EXPECT_EQ(email.edtMensagem, u"SEGUE EM ANEXO XML E DANFE NFC-e nº501"_s);
    email.FormShow();
    dialogos->expectInformation(u"E-mail Enviado"_s);
    ASSERT_TRUE(email.btnEmailClick());
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].rcptTo, QList<QByteArray>{"cliente@exemplo.com.br"});
    const QString chave = coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r);
    EXPECT_TRUE(recebidas[0].data.contains("application/xml"));
    EXPECT_TRUE(recebidas[0].data.contains("application/pdf"));
    EXPECT_TRUE(recebidas[0].data.contains((chave.left(20)).toLatin1()));
}

TEST_F(SaidasNFCe, WhatsAppEnfileiraOPdfParaONumeroDoCliente)
{
    executa(u"update PESSOA set WHATSAPP = '(11)98765-4321', RAZAO = 'CONSUMIDOR FINAL' where CODIGO = 1"_s);
    const int r = autorizada(401);
    posiciona(r, u"T"_s);
    // Ten digits, one short of a mobile number with its area code: it is refused and nothing may
    // reach the queue.
    dialogos->expect(Kind::Input, u"1198765432"_s, u"Número:"_s);
    EXPECT_THROW(tela->EnviaWhatsApp(), base::Error);
    EXPECT_EQ(valor(u"select count(*) from MENSAGEM_ZAP"_s).toInt(), 0);

    dialogos->expect(Kind::Input, u"11987654321"_s);
    tela->EnviaWhatsApp();
    // Joining the columns checks all three in one comparison. The eleven digits typed gain the
    // country code 55 in front and the suffix @c.us.
    EXPECT_EQ(valor(u"select FONE || '|' || MENSAGEM || '|' || ORIGEM from MENSAGEM_ZAP"_s).toString(),
              u"5511987654321@c.us|Conforme solicitado, segue DANFE da NFCe Número:401|NFE"_s);
    const QString anexo = valor(u"select ANEXO from MENSAGEM_ZAP"_s).toString();
    EXPECT_TRUE(anexo.endsWith(coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r) + u"-nfe.pdf"_s)) << anexo.toStdString();
    // The queue row holds only the path of the PDF, so the file itself must still exist after the
    // call.
    EXPECT_TRUE(QFileInfo::exists(anexo));
}

} // namespace

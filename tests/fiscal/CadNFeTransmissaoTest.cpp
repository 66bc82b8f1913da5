// The NF-e editor's F3 and F4 against the local tax authority: a note typed in the editor, sent,
// and each answer stored (read back by isql-fb), the authorised document valid and verifying;
// the answer that never came asked for and never sent twice; contingency signed without a call;
// the DANFE and XML files, the mail to the recipient, and every request and answer of the run
// valid against its schema.
#include "NFeFiscalFixture.h"
#include "support/sefazlocal/ProgramaTeste.h"

#include "core/LogTelegram.h"
#include "fiscal/CadNFe.h"
#include "fiscal/CadNFeTransmissao.h"
#include "fiscal/PreencheNFe.h"
#include "fiscal/RelatoErroNFe.h"
#include "fiscal/ui/CadNFeForm.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Error.h"
#include "platform/report/Engine.h"
#include "platform/report/Prepared.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/Modal.h"
#include "support/Produto.h"
#include "support/Screenshot.h"
#include "support/SimuladorSefazXml.h"
#include "support/SimuladorTelegram.h"
#include "support/SmtpTestServer.h"
#include "support/sefazlocal/LojaSefazLocal.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace fiscaltest;
using Falha = testsupport::SimuladorSefaz::Falha;
namespace sx = testsupport::sefaz;

namespace {

// Kept with its punctuation, as the recipient's row stores it and as the mail subject is expected
// to show it. The denial test names the same number as bare digits, 11222333000181, so the two
// must change together.
const QString kDestinatario = u"11.222.333/0001-81"_s;

// The Subject of a message, its encoded words (RFC 2047, Base64) decoded and joined.
QString assunto(const QByteArray &mensagem)
{
    // The decoded part runs from the first "Subject: " to the end of that header, so the body and
    // the other headers stay out of the result.
    const qsizetype inicio = mensagem.indexOf("Subject: ");
    qsizetype fim = mensagem.indexOf("\r\n", inicio);
    // A long header is folded: a line break followed by a space continues it. The loop moves the
    // end forward until the next line starts with something else, so "Subject: =?UTF-8?B?QQ==?=",
    // a break, " =?UTF-8?B?Qg==?=" and then "To:" is taken up to just before "To:" and yields
    // "AB".
    while (fim > 0 && mensagem.mid(fim + 2, 1) == " ")
        fim = mensagem.indexOf("\r\n", fim + 2);
    // The group captures the Base64 payload alone. Text outside encoded words is dropped, so a
    // subject sent as plain ASCII would come back empty.
    static const QRegularExpression palavra(u"=\\?UTF-8\\?B\\?([^?]*)\\?="_s);
    QByteArray texto;
    // The bytes of the words are joined first and decoded as UTF-8 at the end, so an accented
    // letter whose two bytes fall in different words still comes out whole.
    for (const QRegularExpressionMatch &m : palavra.globalMatch(QString::fromLatin1(mensagem.mid(inicio, fim - inicio))))
        texto += QByteArray::fromBase64(m.captured(1).toLatin1());
    return QString::fromUtf8(texto);
}

// The back office's report output: a preview window (counted) and the computer's printers, of
// which none is found (each name asked for is kept). Restored when it goes.
struct TelaSemImpressoras {
    // Both handlers capture this object's address, so it has to stay where it was built, as a
    // local variable, until the destructor has put the earlier handlers back.
    TelaSemImpressoras()
    {
        previaAntes = report::setPreviewHandler([this](std::shared_ptr<const report::PreparedReport> p) {
            // A preview without pages would count as shown while the user sees nothing, so the
            // prepared report must have at least one page.
            EXPECT_GT(p->pageCount(), 0);
            ++previas;
        });
        // The name is noted before the throw, so a caller that swallows the error still leaves a
        // trace in the list.
        impressoraAntes = report::setPrinterHandler([this](const QString &nome) -> std::unique_ptr<report::Printer> {
            impressoras << nome;
            throw base::Error(QStringLiteral("Impressora não encontrada: ") + nome);
        });
    }
    ~TelaSemImpressoras()
    {
        // Handlers are set program-wide, not per test. Leaving these installed would make a later
        // test call into a destroyed object.
        report::setPreviewHandler(previaAntes);
        report::setPrinterHandler(impressoraAntes);
    }
    int previas = 0;
    QStringList impressoras;
    report::PreviewHandler previaAntes;
    report::PrinterHandler impressoraAntes;
};

// Shared ground for the transmission tests. SetUp writes the company, recipient, carrier and
// product rows that entraNota refers to by code (client 7, product 30) and then builds the
// transmitter. A typical test types a note, queues the answers to the dialogs, calls Transmitir
// and reads the row back from the database. TearDown checks the recorded traffic of the test
// before anything is dismantled.
class TransmissaoNFe : public NFeFiscal {
protected:
    void SetUp() override
    {
        // The base comes first: the database session and the local authority used below are its
        // members.
        NFeFiscal::SetUp();
        // Mail starts switched off here, so a send in the other tests raises no mail dialog; the
        // mail test turns ENVIAR_EMAIL_NFE on for itself. CRT = 3 is the normal tax regime, which
        // goes with the CST codes given to the product below.
        executa(u"update EMPRESA set RAZAO = 'COMERCIO DE BEBIDAS RIO CLARO LTDA', FANTASIA = 'BEBIDAS RIO CLARO', "
                "CNPJ = :CNPJ, IE = '110.042.490.114', ENDERECO = 'AV. BRASIL', NUMERO = '250', BAIRRO = 'JARDIM', "
                "CIDADE = 'SAO PAULO', ID_CIDADE = 3550308, ID_UF = 35, UF = 'SP', CEP = '01430001', FONE = '1140041234', "
                "CRT = 3, CNAE = '4723700', INFORMAR_GTIN = 'N', RESPONSAVEL_TECNICO = 'N', N_INICIAL_NFE = 500, "
                "NFE_SERIE = 1, PUXA_CFOP_PRODUTO = 'N', EMAIL = 'fiscal@bebidasrioclaro.com.br', "
                "ENVIAR_EMAIL_NFE = 'N' where CODIGO = 1"_s,
                {{u"CNPJ"_s, kCnpjEmitente}});
        // FORMAEMISSAO = 0 is normal emission; the contingency test changes it to 4.
        // TRANSPORTADOR_PADRAO = 1 points to the carrier inserted below with code 1.
        parametros(u"FORMAEMISSAO = 0, TRANSPORTADOR_PADRAO = 1, GERA_FI_ES = 'S', VISUALIZAERROSCHEMA = 'S'"_s);
        // The address is stored in mixed case on purpose of the mail test, which expects it in
        // lower case at the server. The name is the fixed recipient name of the homologation
        // environment, and it returns in the expected mail subject.
        executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, IE, ISENTO, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, "
                "CODMUN, UF, CEP, FONE1, EMAIL1, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values (1, 7, "
                "'JURÍDICA', 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL', :DOC, '', '2', "
                "'RUA AUGUSTA', '77', 'CONSOLACAO', 'SAO PAULO', 3550308, 'SP', '01305000', '(11) 3255-0000', "
                "'Compras@Cliente.com.br', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '2026-01-02')"_s,
                {{u"DOC"_s, kDestinatario}});
        executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PESSOA, CNPJ, IE, ENDERECO, CIDADE, UF, EMPRESA) values "
                "(1, 'SEM TRANSPORTADORA', 'JURÍDICA', '', '', '', '', 'SP', 1)"_s);
        testsupport::makeProduto(dados->Conexao, {.codigo = 30, .qtd = 10, .venda = u"12.50"_s, .ncm = u"22021000"_s});
        // ICMS at 18%, PIS at 1.65% and COFINS at 7.6%: the item needs these codes and rates for
        // its tax groups to be filled in.
        executa(u"update PRODUTO set CSTICMS = '000', ALIQ_ICM = 18, CSTS = '01', CSTIPI = '99', ALIQ_PIS = 1.65, "
                "ALIQ_COF = 7.6 where CODIGO = 30"_s);
        // Built after the rows above are in place, on the same session the tests use.
        tela = std::make_unique<fiscal::TransmissaoNFe>(*dados);
        // The local authority's certificate is issued by its own CA, so this component is given
        // that CA's file. The editor windows in the last tests own another component and do not
        // get this setting.
        tela->Componente().SSL().ArquivoCA = sefaz->caFile();
    }
    // The traffic is checked while the authority is still up, and the transmitter, built on the
    // base's session, is destroyed before the base takes that session down.
    void TearDown() override
    {
        confereTrafego(u"nfe/salvar"_s);
        tela.reset();
        NFeFiscal::TearDown();
    }

    // A note typed in the editor as the user does: recipient, CFOP, one item of 2 × 12.50, F2.
    int entraNota()
    {
        // The editor lives for this call alone. What the tests go on with is the saved row,
        // reached by the returned code.
        fiscal::TfrmCadNFe t(*dados);
        t.NovaNota();
        t.cabecalho[u"ID_CLIENTE"_s] = 7;
        t.cabecalho[u"CFOP"_s] = u"5102"_s;
        // The header is saved before the item is created, following the editor's own order. A
        // failed save is reported here, not later as a puzzling transmission result.
        EXPECT_TRUE(t.GravaCabecalho());
        fiscal::ItemNFe item = t.NovoItem(30, 2);
        t.GravaItem(item);
        EXPECT_TRUE(t.Gravar());
        return t.codigoNota;
    }
    // The questions of F3, answered "No" to the preview and `enviar` to the sending; the
    // messages that follow them are expected after this.
    void perguntas(bool enviar = true)
    {
        // This queues answers and sends nothing, so it is called before Transmitir. Tests where F3
        // must ask nothing leave it out, and that absence is part of what they check.
        dialogos->expectQuestion(false, u"Deseja Visualizar a NFe?"_s);
        dialogos->expectQuestion(enviar, u"Deseja Enviar a NFe?"_s);
    }
    int pedidosDeAutorizacao() const
    {
        int n = 0;
        // endsWith gives a bool, added as 0 or 1. Requests to other services, such as the protocol
        // query, add 0, while an authorisation whose answer was lost still adds 1, since the
        // request did arrive.
        for (const auto &r : sefaz->servidor().requests())
            n += r.path().endsWith("NFeAutorizacao4");
        return n;
    }
    QString coluna(const QString &nome, int codigo)
    {
        // A column name cannot be a bound parameter, so it is spliced into the text; the note's
        // code is bound as usual. Pass column names written in the test, never data.
        return valor(u"select %1 from NFE_MASTER where CODIGO = :C"_s.arg(nome), {{u"C"_s, codigo}}).toString();
    }
    // The stored XML against `schema`, its infNFe signature verified; kept as an artefact.
    void confereXml(int codigo, const QString &schema, const QString &artefato)
    {
        // Both checkers read a file, so the column's text is written out first. The copy is kept
        // as an artefact ahead of the checks, so a document that fails them can still be opened.
        const QString arquivo = gravaTemporario(artefato, coluna(u"XML"_s, codigo));
        testsupport::guardaArquivoArtefato(u"fiscal-cadnfe/"_s + artefato, arquivo);
        // The checkers answer with the error's text, and an empty text means the document passed.
        // Comparing strings makes a failure print the reason.
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/"_s + schema).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(arquivo, u"infNFe"_s).toStdString(), std::string());
    }

    // Held by pointer so that SetUp can build it late and TearDown can destroy it ahead of the
    // base.
    std::unique_ptr<fiscal::TransmissaoNFe> tela;
};

TEST_F(TransmissaoNFe, F3Autorizada100GravaDoisComChaveProtocoloENfeProc)
{
    const int codigo = entraNota();
    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    // fechar tells the editor whether to close: false for an authorised, open or rejected note,
    // true for the denied and the voided-number answers in the tests below.
    EXPECT_FALSE(tela->Transmitir(codigo).fechar);

    // The line read by isql is SITUACAO|PROTOCOLO|CHAVE, for example "2|<protocol>|<44 digits>".
    // The size is asserted next so that a missing row stops the test before the parts are indexed.
    const QStringList linha = linhaPorIsql(u"NFE_MASTER"_s, codigo).split(u'|');
    ASSERT_EQ(linha.size(), 3);
    const QString chave = linha[2];
    EXPECT_EQ(linha[0], u"2"_s);
    EXPECT_EQ(chave.size(), 44);
    EXPECT_FALSE(linha[1].isEmpty());
    EXPECT_EQ(linha[1], sefaz->protocolo(chave));
    // position() gives 0 when the text is absent. The two checks below work together: the line is
    // not "0|N" and yet ends in "|N", so the position must be above 0 and FLAG must be N.
    const QStringList proc = testsupport::isql(
        database().path(), u"select position('<nfeProc' in XML) || '|' || FLAG from NFE_MASTER where CODIGO = %1;"_s.arg(codigo));
    ASSERT_FALSE(proc.isEmpty());
    EXPECT_NE(proc.last().trimmed(), u"0|N"_s) << "the stored document is the authorised one";
    EXPECT_TRUE(proc.last().trimmed().endsWith(u"|N"_s));
    // Compared by its start, so fractions of a second after 10:11:12 do not matter.
    EXPECT_TRUE(coluna(u"HORA_EMISSAO"_s, codigo).startsWith(u"10:11:12"_s));
    confereXml(codigo, u"procNFe_v4.00.xsd"_s, u"autorizada-100-nfe.xml"_s);
    EXPECT_EQ(arquivos(chave + u"-nfe.xml"_s).size(), 1) << "the authorised file is kept";
    EXPECT_EQ(arquivos(chave + u"-nfe.pdf"_s).size(), 1) << "the DANFE's PDF is written";
    EXPECT_EQ(pedidosDeAutorizacao(), 1);
    // The batch and its answer, each valid against its schema.
    EXPECT_EQ(confereTrafego(u"nfe/salvar"_s), 2);
}

// In a program with a preview window and printers (the back office), the preview asked for at
// F3 shows the DANFE on the screen without any printer set, and the send follows with its own
// answer shown.
TEST_F(TransmissaoNFe, VisualizarMostraNaTelaSemImpressoraEOEnvioSegue)
{
    // Installed before Transmitir, so the preview and any request for a printer during the call
    // reach these handlers.
    TelaSemImpressoras saida;
    const int codigo = entraNota();
    dialogos->expectQuestion(true, u"Deseja Visualizar a NFe?"_s);
    dialogos->expectQuestion(true, u"Deseja Enviar a NFe?"_s);
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    EXPECT_FALSE(tela->Transmitir(codigo).fechar);
    // Exactly one: the send that follows the preview must not open a second window.
    EXPECT_EQ(saida.previas, 1);
    EXPECT_TRUE(saida.impressoras.isEmpty()) << saida.impressoras.join(u',').toStdString();
    EXPECT_EQ(coluna(u"SITUACAO"_s, codigo), u"2"_s);
    EXPECT_EQ(pedidosDeAutorizacao(), 1);
}

TEST_F(TransmissaoNFe, NaoEnviarGuardaChaveEXmlEFicaAberta)
{
    // F3 prepares and stores the key and the document before it asks about sending, so "No" leaves
    // an open note that already has both.
    const int codigo = entraNota();
    // The preview asked for prints the DANFE (to the spool where there is no printer).
    dialogos->expectQuestion(true, u"Deseja Visualizar a NFe?"_s);
    dialogos->expectQuestion(false, u"Deseja Enviar a NFe?"_s);
    EXPECT_FALSE(tela->Transmitir(codigo).fechar);
    // One file, from the preview answered "Yes"; declining to send prints nothing more.
    EXPECT_EQ(testenfe::arquivosSob(pasta.file(u"Spool"_s), u".pdf"_s).size(), 1);
    const QStringList linha = linhaPorIsql(u"NFE_MASTER"_s, codigo).split(u'|');
    ASSERT_EQ(linha.size(), 3);
    EXPECT_EQ(linha[0], u"1"_s);
    EXPECT_EQ(linha[2].size(), 44);
    // The document's Id is "NFe" followed by the key, so this ties the stored XML to the CHAVE
    // column and not merely to some note.
    EXPECT_TRUE(coluna(u"XML"_s, codigo).contains(u"Id=\"NFe"_s + linha[2]));
    EXPECT_EQ(sefaz->requisicoesAtendidas(), 0);
    EXPECT_EQ(tela->Situacao(codigo), u"1"_s);

    // Sent later: the key is asked for first (unknown to the authority), then the note goes once.
    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    tela->Transmitir(codigo);
    // The expected line is built with the key read after the first F3. A send that made up a new
    // key would fail here even if it was authorised.
    EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo), u"2|"_s + sefaz->protocolo(linha[2]) + u'|' + linha[2]);
    EXPECT_EQ(pedidosDeAutorizacao(), 1);

    // An authorised note is never sent again, not even asked for.
    const int pedidos = sefaz->requisicoesAtendidas();
    // No dialog is queued and the request count is compared with the one just taken, so this F3
    // has to end without a question, a message or a call.
    EXPECT_FALSE(tela->Transmitir(codigo).fechar);
    EXPECT_EQ(sefaz->requisicoesAtendidas(), pedidos);
}

TEST_F(TransmissaoNFe, RespostaPerdidaConsultaOProtocoloESoUmPedido)
{
    const int codigo = entraNota();
    // The authority registers the note and its answer never arrives; the query that follows is answered.
    sefaz->setFalha(Falha::PerderUmaResposta);
    perguntas();
    // The wording shows which path was taken. "com Sucesso!" is expected here and in the other
    // tests where the protocol comes from a query, "com sucesso!!" where it comes from the send's
    // own answer.
    dialogos->expectInformation(u"Nota Transmitida com Sucesso!"_s);
    tela->Transmitir(codigo);
    const QStringList linha = linhaPorIsql(u"NFE_MASTER"_s, codigo).split(u'|');
    ASSERT_EQ(linha.size(), 3);
    EXPECT_EQ(linha[0], u"2"_s);
    EXPECT_EQ(linha[1], sefaz->protocolo(linha[2]));
    EXPECT_FALSE(linha[1].isEmpty());
    // The lost answer led to a query and not to a second batch.
    EXPECT_EQ(pedidosDeAutorizacao(), 1);
    confereXml(codigo, u"procNFe_v4.00.xsd"_s, u"resposta-perdida-nfe.xml"_s);
    EXPECT_EQ(arquivos(linha[2] + u"-nfe.xml"_s).size(), 1);
}

TEST_F(TransmissaoNFe, SemRespostaNemConsultaF3DeNovoConsultaENuncaEnviaDuasVezes)
{
    // Unlike PerderUmaResposta in the test above, PerderResposta goes on dropping answers until
    // Nenhuma is set, so the query after the send fails too.
    const int codigo = entraNota();
    // Neither the send's answer nor the query's arrives: the user is told, the note stays open
    // with the key and the signed document that went out.
    sefaz->setFalha(Falha::PerderResposta);
    perguntas();
    dialogos->expectError(u"Erro geral ao transmitir/processar NFe: "_s);
    EXPECT_FALSE(tela->Transmitir(codigo).fechar);
    EXPECT_EQ(coluna(u"SITUACAO"_s, codigo), u"1"_s);
    // Read before the second F3, since the final check must find the protocol under this very key.
    const QString chave = coluna(u"CHAVE"_s, codigo);
    EXPECT_TRUE(coluna(u"XML"_s, codigo).contains(u"<Signature"_s));
    sefaz->setFalha(Falha::Nenhuma);

    // F3 again: the authority is asked first and holds it; nothing is sent, no question asked.
    dialogos->expectInformation(u"Nota Transmitida com Sucesso!"_s);
    tela->Transmitir(codigo);
    EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo), u"2|"_s + sefaz->protocolo(chave) + u'|' + chave);
    EXPECT_EQ(pedidosDeAutorizacao(), 1);
    confereXml(codigo, u"procNFe_v4.00.xsd"_s, u"consultada-depois-nfe.xml"_s);
}

TEST_F(TransmissaoNFe, DenegadaGravaSeisComOProtocoloEFechaAEditora)
{
    // The same recipient as kDestinatario, here as bare digits.
    sefaz->denegaDestinatario(u"11222333000181"_s);
    const int codigo = entraNota();
    perguntas();
    dialogos->expectInformation(u"Uso Denegado"_s);
    // A denied note cannot be corrected and sent again under its number, so the editor is told to
    // close.
    EXPECT_TRUE(tela->Transmitir(codigo).fechar);
    const QStringList linha = linhaPorIsql(u"NFE_MASTER"_s, codigo).split(u'|');
    ASSERT_EQ(linha.size(), 3);
    EXPECT_EQ(linha[0], u"6"_s);
    EXPECT_EQ(linha[2].size(), 44);
    EXPECT_FALSE(linha[1].isEmpty()) << "the denial's protocol is kept";
    // The protocol must be in the column and inside the stored document as well. The schema check
    // below then confirms that the denied note is kept together with its protocol, as an
    // authorised one is.
    EXPECT_TRUE(coluna(u"XML"_s, codigo).contains(u"<nProt>"_s + linha[1] + u"</nProt>"_s));
    confereXml(codigo, u"procNFe_v4.00.xsd"_s, u"denegada-302-nfe.xml"_s);
}

TEST_F(TransmissaoNFe, ContingenciaAssinaGravaSeteSemPedidoEDepoisVaiComoFoiEmitida)
{
    parametros(u"FORMAEMISSAO = 4"_s); // FS-DA: printed on security paper, sent later
    const int codigo = entraNota();
    // The reason is written before F3 because the document is signed there with it. The NF-e
    // layout takes a justification of 15 characters or more, so a shorter text would fail the
    // schema check.
    executa(u"update NFE_MASTER set MOTIVO_CONTIGENCIA = 'SEFAZ FORA DO AR NO MOMENTO DA EMISSAO' where CODIGO = :C"_s,
            {{u"C"_s, codigo}});
    EXPECT_FALSE(tela->Transmitir(codigo).fechar);
    EXPECT_EQ(sefaz->requisicoesAtendidas(), 0);
    const QStringList linha = linhaPorIsql(u"NFE_MASTER"_s, codigo).split(u'|');
    ASSERT_EQ(linha.size(), 3);
    EXPECT_EQ(linha[0], u"7"_s);
    const QString chave = linha[2];
    // Before this digit come the state (2), year and month (4), CNPJ (14), model (2), series (3)
    // and number (9). That makes 34, so index 34 holds the emission kind.
    EXPECT_EQ(chave.mid(34, 1), u"5"_s) << "the key carries the contingency's emission kind";
    // Checked against the plain note's schema and not procNFe, since there is no protocol yet.
    confereXml(codigo, u"nfe_v4.00.xsd"_s, u"contingencia-nfe.xml"_s);
    // Kept now because the later send replaces the column's content with the authorised document.
    const QString emitida = coluna(u"XML"_s, codigo);

    dialogos->expectInformation(u"Nota já foi transmitida em modo de CONTINGÊNCIA!!!"_s);
    // While contingency is still the configured mode, F3 answers with a message and leaves the
    // note at 7.
    tela->Transmitir(codigo);
    EXPECT_EQ(coluna(u"SITUACAO"_s, codigo), u"7"_s);

    // Back to normal emission: the document goes exactly as signed, under its printed key.
    parametros(u"FORMAEMISSAO = 0"_s);
    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    tela->Transmitir(codigo);
    EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo), u"2|"_s + sefaz->protocolo(chave) + u'|' + chave);
    const QByteArray guardado = coluna(u"XML"_s, codigo).toUtf8();
    // The digest is computed over the signed infNFe. Equal digests show that its content was not
    // rebuilt, although the stored text now also holds the protocol.
    EXPECT_EQ(sx::valor(guardado, u"DigestValue"_s), sx::valor(emitida.toUtf8(), u"DigestValue"_s));
    EXPECT_EQ(pedidosDeAutorizacao(), 1);
}

TEST_F(TransmissaoNFe, TabelaDeRespostas)
{
    // One answer of the authority and what must follow: the situation stored, whether the editor
    // closes, and the kind and part of the text of the message shown.
    struct Caso {
        const char *cStat, *motivo;
        const char *situacao; // stored
        bool fecha;
        testsupport::ScriptedDialogs::Kind aviso;
        const char *texto;
    };
    using K = testsupport::ScriptedDialogs::Kind;
    // Four outcomes are covered. 150 counts as authorised and stores 2; 110, 301 and 303 are
    // denials, store 6 and close; 206 stores 5 and closes; 563 and 225 are rejections that leave
    // the note open at 1 with a warning, so the user can correct it.
    const Caso casos[] = {
        {"150", "Autorizado o uso da NF-e, autorizacao concedida fora de prazo", "2", false, K::Information,
         "Nota Transmitida com sucesso!!"},
        {"110", "Uso Denegado", "6", true, K::Information, "Uso Denegado"},
        {"301", "Uso Denegado: Irregularidade fiscal do emitente", "6", true, K::Information, "Irregularidade"},
        {"303", "Uso Denegado: Destinatario nao habilitado a operar na UF", "6", true, K::Information, "habilitado"},
        {"206", "Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ", "5", true, K::Information, "inutilizada"},
        {"563", "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa", "1", false, K::Warning,
         "Retorno: 563 - Rejeicao"},
        {"225", "Rejeicao: Falha no Schema XML da NFe", "1", false, K::Warning, "Retorno: 225 - Rejeicao"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cStat);
        autorizacaoResponde(QLatin1String(c.cStat), QLatin1String(c.motivo));
        // A new note for each answer, since the situation left by one case would change what F3
        // does in the next.
        const int codigo = entraNota();
        perguntas();
        dialogos->expect(c.aviso, {}, QLatin1String(c.texto));
        EXPECT_EQ(tela->Transmitir(codigo).fechar, c.fecha);
        EXPECT_EQ(coluna(u"SITUACAO"_s, codigo), QLatin1String(c.situacao));
        // Situations 2 and 6 come with a protocol and a complete document to check. The cases
        // ending in 5 or 1 have no protocol to look for.
        if (QLatin1String(c.situacao) == u"2"_s || QLatin1String(c.situacao) == u"6"_s) {
            EXPECT_FALSE(coluna(u"PROTOCOLO"_s, codigo).isEmpty());
            confereXml(codigo, u"procNFe_v4.00.xsd"_s, u"resposta-"_s + QLatin1String(c.cStat) + u"-nfe.xml"_s);
        }
    }
    // Seven cases, seven requests: no answer in the table causes a second send.
    EXPECT_EQ(pedidosDeAutorizacao(), int(std::size(casos)));
}

TEST_F(TransmissaoNFe, Duplicidade204ConsultadaEAutorizadaGravaDois)
{
    // The authority holds the note while the row lost its key (an older program's row): sent
    // again it answers 204, and the protocol of the key is stored, never a second note.
    const int codigo = entraNota();
    // This first send leaves the authority holding the note while the program has no answer, which
    // is the state a 204 needs.
    sefaz->setFalha(Falha::PerderResposta);
    perguntas();
    dialogos->expectError(u"Erro geral"_s);
    tela->Transmitir(codigo);
    sefaz->setFalha(Falha::Nenhuma);
    const QString chave = coluna(u"CHAVE"_s, codigo);
    // With neither key nor XML in the row, the next F3 has nothing to query beforehand. It asks
    // its questions and sends, unlike the test where the key was kept.
    executa(u"update NFE_MASTER set CHAVE = null, XML = null where CODIGO = :C"_s, {{u"C"_s, codigo}});

    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com Sucesso!"_s);
    EXPECT_FALSE(tela->Transmitir(codigo).fechar);
    // The key was read before the row was cleared, so this also proves that the note was rebuilt
    // under the same key.
    EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo), u"2|"_s + sefaz->protocolo(chave) + u'|' + chave);
    confereXml(codigo, u"procNFe_v4.00.xsd"_s, u"duplicidade-204-nfe.xml"_s);
    // Two requests here, the one whose answer was lost and the one answered with 204.
    EXPECT_EQ(pedidosDeAutorizacao(), 2);
}

TEST_F(TransmissaoNFe, UmNumeroDePedidoVazioOuComLetrasNaoImpedeANota)
{
    const int codigo = entraNota();
    // A number such as "42" fills both fields. An empty text, letters or the seven digits of
    // "1234567" give nItemPed "0", while xPed keeps the text as it was typed.
    const struct {
        const char *npedido, *nItemPed;
    } casos[] = {{"", "0"}, {"PED-7", "0"}, {"42", "42"}, {"1234567", "0"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.npedido);
        executa(u"update NFE_MASTER set NPEDIDO = :P where CODIGO = :C"_s,
                {{u"P"_s, QString::fromLatin1(c.npedido)}, {u"C"_s, codigo}});
        // The list is emptied each round so that the note filled in next is the one examined, with
        // no leftover from the previous order number.
        tela->Componente().NotasFiscais().Clear();
        nfe::NotaFiscal &n = fiscal::PreencheNFe(*dados, tela->Componente().NotasFiscais(), codigo, u"500"_s);
        EXPECT_EQ(n.NFe().Det[0].Prod.nItemPed, QLatin1String(c.nItemPed));
        EXPECT_EQ(n.NFe().Det[0].Prod.xPed, QLatin1String(c.npedido));
    }
    // Sent with the blank one the editor's window saves.
    executa(u"update NFE_MASTER set NPEDIDO = '' where CODIGO = :C"_s, {{u"C"_s, codigo}});
    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    tela->Transmitir(codigo);
    EXPECT_EQ(coluna(u"SITUACAO"_s, codigo), u"2"_s);
}

TEST_F(TransmissaoNFe, SemParametrosNadaAcontece)
{
    const int codigo = entraNota();
    // Removed after the note is typed, so the missing parameters affect the transmission and not
    // the editor.
    executa(u"delete from VENDAS_PARAMETROS where EMPRESA = 1"_s);
    dialogos->expectInformation(u"Configure os parametros para emissão da NF-e!"_s);
    tela->Transmitir(codigo);
    dialogos->expectInformation(u"Configure os parametros para emissão do NFCe!"_s);
    // Called directly, the configuration step reports failure through its result and a message of
    // its own, whose text differs from the one F3 shows.
    EXPECT_FALSE(tela->ConfiguraDAZuNFe(1));
    EXPECT_EQ(coluna(u"SITUACAO"_s, codigo), u"1"_s);
    EXPECT_EQ(sefaz->requisicoesAtendidas(), 0);
}

TEST_F(TransmissaoNFe, ConfiguraDAZuNFeSemProxyComLogoNomeFantasiaEPastaPDF)
{
    // The assignments written to the parameters and the two settings they must lead to. AMBIENTE
    // decides CamposFatObrigatorios (1 gives true, 0 gives false), and a NULL in
    // VISUALIZAERROSCHEMA counts as "N".
    struct Caso {
        const char *atribuicoes;
        bool exibeErroSchema, camposFatObrigatorios;
    } casos[] = {
        {"VISUALIZAERROSCHEMA = 'S', AMBIENTE = 1", true, true},
        {"VISUALIZAERROSCHEMA = 'N', AMBIENTE = 0", false, false},
        {"VISUALIZAERROSCHEMA = NULL, AMBIENTE = 1", false, true},
    };
    // The proxy is filled in on purpose: finding it empty in the component below then shows that
    // the editor leaves it out, not that there was none to use.
    parametros(u"PROXY_HOST = 'proxy.loja', PROXY_PORTA = '3128', PROXY_USUARIO = 'loja', LOGOMARCA = :L"_s,
               {{u"L"_s, gravaTemporario(u"logo.png"_s, u"png"_s)}});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.atribuicoes);
        parametros(QString::fromLatin1(c.atribuicoes));
        // Asserted, because after a failed configuration the values read below would be those of
        // the previous case.
        ASSERT_TRUE(tela->ConfiguraDAZuNFe(1));
        nfe::TConfiguracoesNFe &conf = tela->Componente().Configuracoes();
        EXPECT_EQ(conf.Geral().ExibirErroSchema, c.exibeErroSchema);
        EXPECT_EQ(conf.Geral().CamposFatObrigatorios, c.camposFatObrigatorios);
        EXPECT_TRUE(conf.WebServices().ProxyHost().isEmpty()) << "the editor sends without the proxy";
        EXPECT_TRUE(conf.WebServices().ProxyPass().isEmpty());
        EXPECT_EQ(conf.Geral().ModeloDF(), docfiscal::moNFe);
        const docprint::TDAZuNFeDANFeRL &danfe = tela->Modulo().DAZuNFeDANFeRL1;
        EXPECT_EQ(danfe.PathPDF, pastaDe(u"nfce/pdf"_s));
        EXPECT_TRUE(danfe.ImprimeNomeFantasia);
        EXPECT_EQ(danfe.ImprimeTributos, docprint::trbSeparadamente);
        EXPECT_TRUE(danfe.Logo.endsWith(u"logo.png"_s));
        EXPECT_EQ(danfe.Sistema, u"SOFTWARE DA LOJA | (11)3333-4444 (11)99999-8888"_s);
    }
}

TEST_F(TransmissaoNFe, F4ImprimeDoisComPdfEXmlENadaParaUmaNotaAberta)
{
    // An open note first: F4 on it must write no file, and the search by the bare suffix would
    // find one under whatever key.
    const int aberta = entraNota();
    tela->Imprimir(aberta);
    EXPECT_TRUE(arquivos(u"-nfe.pdf"_s).isEmpty());

    const int codigo = entraNota();
    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    tela->Transmitir(codigo);
    const QString chave = coluna(u"CHAVE"_s, codigo);
    // F3 has already written these files. They are deleted so that the ones found afterwards can
    // only come from F4.
    for (const QString &f : arquivos(chave + u"-nfe.pdf"_s) + arquivos(chave + u"-nfe.xml"_s))
        QFile::remove(f);
    tela->Imprimir(codigo);
    // The print itself goes to the spool (no printer here); the PDF goes to PATHPDF.
    const QStringList pdf = testenfe::arquivosSob(pastaDe(u"nfce/pdf"_s), chave + u"-nfe.pdf"_s);
    ASSERT_EQ(pdf.size(), 1);
    EXPECT_EQ(arquivos(chave + u"-nfe.xml"_s).size(), 1);
    testsupport::guardaArquivoArtefato(u"fiscal-cadnfe/danfe-f4.pdf"_s, pdf[0]);
}

// In the back office (a preview window and the computer's printers) a new shop has named no
// printer: F4 shows the authorised note's DANFE on the screen and writes its PDF, rather than
// stopping at "Nenhuma impressora configurada.".
TEST_F(TransmissaoNFe, F4SemImpressoraNomeadaMostraADanfeNaTela)
{
    const int codigo = entraNota();
    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    tela->Transmitir(codigo);
    // Asserted because F4 prints an authorised note; without that, the checks below would say
    // nothing about the missing printer.
    ASSERT_EQ(coluna(u"SITUACAO"_s, codigo), u"2"_s);
    const QString chave = coluna(u"CHAVE"_s, codigo);
    for (const QString &f : arquivos(chave + u"-nfe.pdf"_s))
        QFile::remove(f);
    {
        // The scope limits the handlers to the print. The send above ran without them, so the one
        // preview counted belongs to F4.
        TelaSemImpressoras saida;
        EXPECT_NO_THROW(tela->Imprimir(codigo));
        EXPECT_EQ(saida.previas, 1);
        EXPECT_TRUE(saida.impressoras.isEmpty()) << saida.impressoras.join(u',').toStdString();
    }
    EXPECT_EQ(arquivos(chave + u"-nfe.pdf"_s).size(), 1);
}

TEST_F(TransmissaoNFe, AutorizadaEnviaOEmailAoDestinatarioComXmlEDanfe)
{
    testsupport::SmtpServerSettings conta;
    conta.user = "loja@teste.com.br";
    conta.password = "senha-do-email";
    testsupport::SmtpTestServer servidor(conta);
    // The user is stored in mixed case while the server's account is in lower case, as the login
    // is expected to arrive. The password is stored protected and the server knows the plain one,
    // so a login proves that it was recovered correctly.
    parametros(u"EMAILHOST = '127.0.0.1', EMAILPORTA = :P, EMAILUSER = 'Loja@Teste.com.br', EMAILSENHA = :S, "
               "EMAILSSL = 'N'"_s,
               {{u"P"_s, QString::number(servidor.port())}, {u"S"_s, security::protectSecret(u"senha-do-email"_s)}});
    executa(u"update EMPRESA set ENVIAR_EMAIL_NFE = 'S' where CODIGO = 1"_s);
    const int codigo = entraNota();
    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    tela->Transmitir(codigo);
    const QString chave = coluna(u"CHAVE"_s, codigo);
    // Read after Transmitir returns, with no waiting: the mail has to be delivered within the
    // call.
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].authUser, QByteArray("loja@teste.com.br")) << "the protected password was read";
    EXPECT_EQ(recebidas[0].mailFrom, QByteArray("loja@teste.com.br"));
    EXPECT_EQ(recebidas[0].rcptTo, (QList<QByteArray>{"compras@cliente.com.br"})) << "no copies";
    const QByteArray &m = recebidas[0].data;
    // The subject is "NFE-", the recipient's name, " | " and the CNPJ with its punctuation.
    EXPECT_EQ(assunto(m), u"NFE-NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL | 11.222.333/0001-81"_s);
    EXPECT_TRUE(m.contains("Disposition-Notification-To"));
    EXPECT_TRUE(m.contains("Content-Type: application/xml"));
    EXPECT_TRUE(m.contains("Content-Type: application/pdf"));
    EXPECT_TRUE(m.contains((chave + u"-nfe.x"_s).toLatin1()));
    testsupport::guardaArtefato(u"fiscal-cadnfe/email-nfe.eml"_s, m);

    // A mail the server refuses is shown; the note stays authorised.
    executa(u"update PESSOA set EMAIL1 = 'recusado@cliente.com.br' where CODIGO = 7"_s);
    // Set before the second server is built from the same account, so the login still works and
    // the refusal concerns the recipient.
    conta.refusedRecipient = "recusado@cliente.com.br";
    testsupport::SmtpTestServer recusa(conta);
    parametros(u"EMAILPORTA = :P"_s, {{u"P"_s, QString::number(recusa.port())}});
    const int outra = entraNota();
    perguntas();
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    // Queued after the success message: the user first learns that the note was authorised, then
    // that the mail failed.
    dialogos->expectWarning(u"A NF-e foi autorizada, mas não foi possível concluir o envio"_s);
    tela->Transmitir(outra);
    EXPECT_EQ(coluna(u"SITUACAO"_s, outra), u"2"_s);
}

// Plain text in and out, so no database or authority is needed. Keys, protocols, CNPJ and CPF
// become "[...]", with or without punctuation, and addresses become "[e-mail]". Short codes such
// as 225 and dates such as 04/03/2026 must survive, or the report would lose its use.
TEST(RelatoErroNFe, OTextoDoRelatorioSaiSemChavesDocumentosNemEmails)
{
    const struct {
        const char *entrada, *saida;
    } casos[] = {
        {"Retorno DAZu: 225 - Rejeicao: Falha no Schema XML", "Retorno DAZu: 225 - Rejeicao: Falha no Schema XML"},
        {"Duplicidade [chNFe:35260334128745000152550010000005011407182590][nProt:135260000000001]",
         "Duplicidade [chNFe:[...]][nProt:[...]]"},
        {"Destinatario 11.222.333/0001-81 CPF 123.456.789-09 e 12345678909", "Destinatario [...] CPF [...] e [...]"},
        {"Falha ao enviar para compras@cliente.com.br em 04/03/2026", "Falha ao enviar para [e-mail] em 04/03/2026"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(fiscal::TextoSemDados(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida));
}

TEST_F(TransmissaoNFe, ORelatorioDeErroSoSaiQuandoALojaOConfigurouESemChaves)
{
    const QString chave = u"35260334128745000152550010000005011407182590"_s;
    const QString texto = u"Retorno DAZu: 539 - Duplicidade [chNFe:"_s + chave + u"]"_s;
    testsupport::SimuladorTelegram bot(u"123456:ABCDEF"_s, u"-1001"_s);
    // get() waits for the report's outcome. The simulator is already running, so its empty list
    // shows that nothing was sent, not that nobody was listening.
    EXPECT_FALSE(fiscal::RelataErroNFe(*dados, u"TfrmCadNFe.btnTransmitir"_s, texto).get());
    EXPECT_TRUE(bot.pedidos().isEmpty()) << "no report without the shop's own settings";

    core::ConfiguracaoTelegram c;
    c.token = u"123456:ABCDEF"_s;
    c.chat = u"-1001"_s;
    // Directs the report to the simulator; saving the settings is the one thing that changes
    // between the refused call and the accepted one.
    c.servidor = bot.servidor();
    c.grava();
    ASSERT_TRUE(fiscal::RelataErroNFe(*dados, u"TfrmCadNFe.btnTransmitir"_s, texto).get());
    ASSERT_EQ(bot.pedidos().size(), 1);
    const QString chegou = testsupport::SimuladorTelegram::membro(bot.pedidos().first(), u"text"_s);
    EXPECT_TRUE(chegou.contains(u"Velantra"_s) && chegou.contains(u"Origem: TfrmCadNFe.btnTransmitir"_s)) << chegou.toStdString();
    EXPECT_TRUE(chegou.contains(u"Duplicidade [chNFe:[...]]"_s)) << chegou.toStdString();
    // The cleaned text was found above; this makes sure that the full key does not appear
    // elsewhere in the message either.
    EXPECT_FALSE(chegou.contains(chave));
}

TEST_F(TransmissaoNFe, EditoraTransmiteComF3EMostraANotaTransmitida)
{
    // Declared before the window, which works on it, so it is destroyed after the window.
    fiscal::TfrmCadNFe logica(*dados);
    logica.Abre(entraNota());
    fiscalui::CadNFeForm f(*dados, logica);
    f.show();
    QApplication::processEvents();
    // The note has not been transmitted yet, so there is no authorised DANFE to print.
    EXPECT_FALSE(f.btnImprimir->isEnabled());
    // A note opened from the list is saved with F2 first, which turns transmission on.
    testsupport::tecla(f, Qt::Key_F2);
    ASSERT_TRUE(f.btnTransmitir->isEnabled());
    // The window's own component trusts the local authority.
    f.Transmissao().Componente().SSL().ArquivoCA = sefaz->caFile();
    dialogos->expectQuestion(false, u"Deseja Visualizar a NFe?"_s);
    dialogos->expectQuestion(true, u"Deseja Enviar a NFe?"_s);
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    testsupport::tecla(f, Qt::Key_F3);
    // Afterwards the buttons follow the new situation: printing is on, while sending and saving
    // are off, so an authorised note can be neither changed nor sent again from this window.
    EXPECT_EQ(coluna(u"SITUACAO"_s, logica.codigoNota), u"2"_s);
    EXPECT_FALSE(f.btnTransmitir->isEnabled());
    EXPECT_TRUE(f.btnImprimir->isEnabled());
    EXPECT_FALSE(f.btnGravar->isEnabled());
    testsupport::screenshot(&f, u"fiscal-CadNFe-transmitida"_s);
}

// The settings `scripts/sefaz-local` writes are all the NF-e editor needs: its window's own
// component trusts the authority's server through "Arquivo CA" and signs with the certificate it
// wrote; F3 authorises, F4 prints the DANFE and writes its PDF.
TEST_F(TransmissaoNFe, EditoraNasConfiguracoesDoSefazLocalAutorizaComF3EImprimeComF4)
{
    // Done before the window exists, so that its component finds these settings. Nothing sets the
    // CA file by hand here, unlike the test above: the stored settings have to be enough.
    const testsupport::LojaSefazLocal loja = testsupport::apontaParaSefazLocal(*sefaz, dados->Conexao, pasta.path(), 1);
    fiscal::TfrmCadNFe logica(*dados);
    logica.Abre(entraNota());
    fiscalui::CadNFeForm f(*dados, logica);
    f.show();
    QApplication::processEvents();
    testsupport::tecla(f, Qt::Key_F2);
    ASSERT_TRUE(f.btnTransmitir->isEnabled());
    dialogos->expectQuestion(false, u"Deseja Visualizar a NFe?"_s);
    dialogos->expectQuestion(true, u"Deseja Enviar a NFe?"_s);
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    testsupport::tecla(f, Qt::Key_F3);
    ASSERT_EQ(coluna(u"SITUACAO"_s, logica.codigoNota), u"2"_s);
    const QString chave = coluna(u"CHAVE"_s, logica.codigoNota);
    EXPECT_EQ(coluna(u"PROTOCOLO"_s, logica.codigoNota), sefaz->protocolo(chave));
    // The authority saw a client certificate in the connection, and its subject carries the shop's
    // CNPJ, so the certificate in use is the one from the settings.
    EXPECT_TRUE(sefaz->servidor().lastRequest().clientCertificateSubject.contains(loja.cnpj));
    // The PDF written at F3 is removed, so the one found after F4 is new.
    for (const QString &pdf : arquivos(chave + u"-nfe.pdf"_s))
        QFile::remove(pdf);
    ASSERT_TRUE(f.btnImprimir->isEnabled());
    testsupport::tecla(f, Qt::Key_F4);
    // The print goes to the spool (no printer here), the PDF to the settings' PDF folder.
    const QStringList pdf = arquivos(chave + u"-nfe.pdf"_s);
    ASSERT_FALSE(pdf.isEmpty());
    testsupport::guardaArquivoArtefato(u"fiscal-cadnfe/danfe-sefaz-local.pdf"_s, pdf[0]);
    testsupport::screenshot(&f, u"fiscal-CadNFe-sefaz-local"_s);
}

} // namespace

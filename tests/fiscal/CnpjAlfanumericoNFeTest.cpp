// A company whose CNPJ has letters, selling to a recipient and through a carrier whose CNPJs have
// letters too: the NF-e typed in the editor is sent to the local tax authority and authorised, its
// key carrying the issuer's letters; then corrected (CC-e) and cancelled, and a range of numbers
// voided. Every document, request and answer the run leaves validates against the newer schema
// package (the programs' own check-artifacts), the signed ones verify with xmlsec1, and the
// DANFE's bar code reads back as the key.
#include "NFeFiscalFixture.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "support/sefazlocal/SefazLocal.h"

#include "fiscal/CadNFe.h"
#include "fiscal/CadNFeTransmissao.h"
#include "documents/model/UtilNFe.h"
#include "support/Artifacts.h"
#include "support/Produto.h"
#include "support/SimuladorSefazXml.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace fiscaltest;
namespace sx = testsupport::sefaz;

namespace {

// Check digits by the registry's rule (each character its code minus 48, weights 2 to 9 from the
// right): 12ABC34501DE is the registry's own example.
const QString kEmitente = u"12ABC34501DE35"_s;
const QString kDestinatario = u"AB1CD2EF000170"_s;
const QString kTransportador = u"T7RANSP0000122"_s;

class NFeCnpjAlfanumerico : public NFeFiscal {
protected:
    void SetUp() override
    {
        NFeFiscal::SetUp();
        certificadoDaLoja(pasta, kEmitente);
        executa(u"update EMPRESA set RAZAO = 'COMERCIO DE BEBIDAS RIO CLARO LTDA', FANTASIA = 'BEBIDAS RIO CLARO', "
                "CNPJ = '12.ABC.345/01DE-35', IE = '110.042.490.114', ENDERECO = 'AV. BRASIL', NUMERO = '250', "
                "BAIRRO = 'JARDIM', CIDADE = 'SAO PAULO', ID_CIDADE = 3550308, ID_UF = 35, UF = 'SP', CEP = '01430001', "
                "FONE = '1140041234', CRT = 3, CNAE = '4723700', INFORMAR_GTIN = 'N', RESPONSAVEL_TECNICO = 'N', "
                "N_INICIAL_NFE = 500, NFE_SERIE = 1, PUXA_CFOP_PRODUTO = 'N', ENVIAR_EMAIL_NFE = 'N' where CODIGO = 1"_s);
        parametros(u"FORMAEMISSAO = 0, TRANSPORTADOR_PADRAO = 1, GERA_FI_ES = 'S', VISUALIZAERROSCHEMA = 'S'"_s);
        executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, IE, ISENTO, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, "
                "CODMUN, UF, CEP, FONE1, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values (1, 7, 'JURÍDICA', "
                "'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL', 'AB.1CD.2EF/0001-70', '', '2', "
                "'RUA AUGUSTA', '77', 'CONSOLACAO', 'SAO PAULO', 3550308, 'SP', '01305000', '(11) 3255-0000', 'S', 'N', "
                "'N', 'N', 'N', 'N', 'S', '2026-01-02')"_s);
        executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PESSOA, CNPJ, IE, ENDERECO, CIDADE, UF, EMPRESA) values "
                "(1, 'SEM TRANSPORTADORA', 'JURÍDICA', '', '', '', '', 'SP', 1)"_s);
        executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PESSOA, CNPJ, IE, ENDERECO, CIDADE, UF, EMPRESA) values "
                "(2, 'TRANSPORTES LETRA E NUMERO LTDA', 'JURÍDICA', 'T7.RAN.SP0/0001-22', '', 'RUA DO PORTO 10', "
                "'SANTOS', 'SP', 1)"_s);
        testsupport::makeProduto(dados->Conexao, {.codigo = 30, .qtd = 10, .venda = u"12.50"_s, .ncm = u"22021000"_s});
        executa(u"update PRODUTO set CSTICMS = '000', ALIQ_ICM = 18, CSTS = '01', CSTIPI = '99', ALIQ_PIS = 1.65, "
                "ALIQ_COF = 7.6 where CODIGO = 30"_s);
        tela = std::make_unique<fiscal::TransmissaoNFe>(*dados);
        tela->Componente().SSL().ArquivoCA = sefaz->caFile();
    }
    void TearDown() override
    {
        tela.reset();
        NFeFiscal::TearDown();
    }

    // A note to the recipient, carried by the carrier of letters and numbers (freight by the
    // issuer), one item of 2 x 12.50, typed in the editor and sent.
    int emiteNota()
    {
        fiscal::TfrmCadNFe t(*dados);
        t.NovaNota();
        t.cabecalho[u"ID_CLIENTE"_s] = 7;
        t.cabecalho[u"CFOP"_s] = u"5102"_s;
        t.cabecalho[u"ID_TRANSPORTADOR"_s] = 2;
        t.cabecalho[u"TIPO_FRETE"_s] = 0;
        EXPECT_TRUE(t.GravaCabecalho());
        fiscal::ItemNFe item = t.NovoItem(30, 2);
        t.GravaItem(item);
        EXPECT_TRUE(t.Gravar());
        dialogos->expectQuestion(false, u"Deseja Visualizar a NFe?"_s);
        dialogos->expectQuestion(true, u"Deseja Enviar a NFe?"_s);
        dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
        EXPECT_FALSE(tela->Transmitir(t.codigoNota).fechar);
        return t.codigoNota;
    }
    QString coluna(const QString &nome, int codigo)
    {
        return valor(u"select %1 from NFE_MASTER where CODIGO = :C"_s.arg(nome), {{u"C"_s, codigo}}).toString();
    }
    // The one file under the program folder whose name ends so.
    QString arquivo(const QString &fim)
    {
        const QStringList achados = arquivos(fim);
        EXPECT_EQ(achados.size(), 1) << fim.toStdString() << ": " << achados.join(u' ').toStdString();
        return achados.value(0);
    }

    std::unique_ptr<fiscal::TransmissaoNFe> tela;
};

TEST_F(NFeCnpjAlfanumerico, IssuedCorrectedCancelledAndVoided_EveryDocumentValidAndSigned)
{
    const int codigo = emiteNota();
    const QStringList linha = linhaPorIsql(u"NFE_MASTER"_s, codigo).split(u'|');
    ASSERT_EQ(linha.size(), 3);
    const QString chave = linha[2];
    EXPECT_EQ(linha[0], u"2"_s) << "authorised";
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(6, 14), kEmitente) << "the issuer's letters in the key";
    EXPECT_EQ(linha[1], sefaz->protocolo(chave));

    const QString xml = coluna(u"XML"_s, codigo);
    EXPECT_TRUE(xml.contains(u"Id=\"NFe"_s + chave + u'"'));
    EXPECT_TRUE(xml.contains(u"<emit><CNPJ>"_s + kEmitente + u"</CNPJ>"_s));
    EXPECT_TRUE(xml.contains(u"<dest><CNPJ>"_s + kDestinatario + u"</CNPJ>"_s));
    EXPECT_TRUE(xml.contains(u"<transporta><CNPJ>"_s + kTransportador + u"</CNPJ>"_s));
    const QString autorizada = gravaTemporario(u"autorizada-nfe.xml"_s, xml);
    EXPECT_EQ(erroDeSchema(autorizada, u"nfe-pl010/procNFe_v4.00.xsd"_s).toStdString(), std::string());
    EXPECT_EQ(erroDeAssinatura(autorizada, u"infNFe"_s).toStdString(), std::string());
    testsupport::guardaArquivoArtefato(u"fiscal-cnpj-alfanumerico/"_s + chave + u"-nfe.xml"_s, autorizada);

    // The DANFE written at the authorisation: its Code 128 reads back as the key, letters and all.
    const QString pdf = arquivo(chave + u"-nfe.pdf"_s);
    ASSERT_FALSE(pdf.isEmpty());
    testsupport::guardaArquivoArtefato(u"fiscal-cnpj-alfanumerico/"_s + QFileInfo(pdf).fileName(), pdf);
    QString saida;
    ASSERT_EQ(testenfe::executa(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                                                 u"-singlefile"_s, pdf, pasta.file(u"danfe"_s)},
                                saida),
              0)
        << saida.toStdString();
    const QStringList lidos = testenfe::codigosLidos(pasta.file(u"danfe.png"_s));
    EXPECT_TRUE(lidos.contains(chave)) << lidos.join(u',').toStdString();
    ASSERT_EQ(testenfe::executa(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}, saida), 0);
    EXPECT_TRUE(saida.contains(docfiscal::FormatarChaveEmGrupos(chave))) << "the key in groups of four";

    // The correction letter and the cancellation, signed by the company and registered.
    EXPECT_TRUE(nfe->CartaCorrecao(chave, u"12.ABC.345/01DE-35"_s, 1,
                                   u"O endereco de entrega e a Rua do Porto 10, galpao 3."_s, u"NFe"_s));
    EXPECT_TRUE(nfe->CancelaNFe(xml, u"Venda desfeita pelo cliente."_s, codigo, u"NFe"_s, u"3"_s));
    EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo).section(u'|', 0, 0), u"3"_s) << "cancelled";
    EXPECT_EQ(sx::valor(coluna(u"XML"_s, codigo).toUtf8(), u"cStat"_s), u"101"_s);
    for (const char *tipo : {"110110", "110111"}) {
        SCOPED_TRACE(tipo);
        const QString evento = arquivo(QLatin1String(tipo) + chave + u"01-procEventoNFe.xml"_s);
        EXPECT_EQ(erroDeAssinatura(evento, u"infEvento"_s).toStdString(), std::string());
    }

    // The numbers 600 to 605 voided: the request's Id carries the CNPJ with its letters.
    EXPECT_TRUE(nfe->Inutilizar(u"Numeracao pulada por falha do sistema."_s, u"12.ABC.345/01DE-35"_s, u"26"_s, u"55"_s,
                                u"1"_s, 600, 605, u"NFe"_s));
    const QString idInutilizacao = u"3526"_s + kEmitente + u"55001000000600000000605"_s;
    const QString inutilizacao = arquivo(idInutilizacao + u"-procInutNFe.xml"_s);
    EXPECT_EQ(erroDeAssinatura(inutilizacao, u"infInut"_s).toStdString(), std::string());
    EXPECT_EQ(arquivos(idInutilizacao + u"-ped-inu.xml"_s).size(), 1);

    // Everything the run wrote: documents, requests and answers, each against its schema of the
    // newer package, chosen by its root element as the artefact check does.
    const QString verificador = qEnvironmentVariable("RIDA_SOURCE_DIR") + u"/scripts/check-artifacts"_s;
    const int r = testenfe::executa(u"bash"_s, {verificador, pasta.path()}, saida);
    EXPECT_EQ(r, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(u" válidos, 0 inválidos, 0 sem esquema conhecido"_s)) << saida.toStdString();
    for (const QString &f : arquivos(u".xml"_s))
        testsupport::guardaArquivoArtefato(u"fiscal-cnpj-alfanumerico/trafego/"_s + QFileInfo(f).fileName(), f);
}

} // namespace

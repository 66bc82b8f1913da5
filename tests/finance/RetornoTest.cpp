// Return files on the real engine: the bank's answer to our own remittance (written by the
// layout's positions in tests/support) read into returns and their titles, the receivables the
// bank credited settled once at what it credited, the file moved into BKP; processing the
// registration and write-off news, archiving, the report and the window.
#include "CobrancaFixture.h"

#include "finance/Retorno.h"
#include "finance/ui/RetornoForm.h"

#include "support/Artifacts.h"
#include "support/LeituraPdf.h"
#include "support/Modal.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"
#include "support/SimuladorRetornoBanco.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace financetest {
namespace {

using testsupport::RespostaTitulo;

// Builds a bank answer from the bytes of a remittance generated a moment earlier, puts it in the
// return folder and checks what the reading stores. The order is fixed: remessaDeDois(), then
// poeArquivo(), then le(), which gives the number of files taken in. Reading records the return
// and its titles and also settles credited receivables, with their cash rows. Processar() is a
// later step that marks receivables by occurrence, while Cancelar() archives the return without
// those marks. titulo() and receber() fetch single columns as text, so amounts are compared as
// written, such as 1.50.
class RetornoCobranca : public CobrancaTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it prepares the company row that this update
        // changes. Plan 5 turns up again as FKPLANO of the cash row.
        CobrancaTest::SetUp();
        executa(QStringLiteral("update EMPRESA set ID_PLANO_BOLETO = 5 where CODIGO = 1"));
        // Committed, so that the rollback of a failing file cannot undo the setting.
        dados->Conexao.commit();
    }
    QString pastaRetorno() const { return pastas.file(QStringLiteral("retorno")); }
    // Slips 1 (123, 100.00) and 2 (124, 150.25) sent in a remittance; the file's bytes.
    QByteArray remessaDeDois()
    {
        boleto(1, 123, {{"VALOR", "100.00"}});
        boleto(2, 124);
        // Takes in the open slips present at this moment, so a test that wants more titles inserts
        // them before calling this helper, as the processing test does with slips 3 to 5.
        remessaComTitulos();
        finance::TfrmREMESSAmanutencao lista(*dados, *dtm);
        lista.Abre();
        dialogos->expectWarning(QStringLiteral("Arquivo de Remessa Gerado com Sucesso!"));
        QFile f(lista.GerarRemessa());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Writes the file under the given name, replacing one already there, and keeps a copy among
    // the test artifacts. ASSERT_TRUE is possible because the function returns void; in a helper
    // with a result, such as remessaDeDois(), it would not compile. The QFile closes on return, so
    // the bytes are on disk before a reading starts.
    void poeArquivo(const QString &nome, const QByteArray &bytes)
    {
        testsupport::guardaArtefato(QStringLiteral("boleto/") + nome, bytes);
        QFile f(pastaRetorno() + u'/' + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    int le()
    {
        // A new list for each reading keeps the state of an earlier one out of the result;
        // FormShow() prepares it before Novo() goes through the folder.
        finance::TfrmRETORNOmanutencao lista(*dados, *dtm);
        lista.FormShow();
        return lista.Novo();
    }
    // The column is put into the SQL text, so an expression such as coalesce(TITULO, -1) works
    // too. With retorno 0, nullif() gives null and coalesce() falls back to the highest return id,
    // the latest reading; a value of 3 would stay 3. Null comes back as an empty string, which is
    // why some callers wrap the column in coalesce().
    QString titulo(int seq, const char *coluna, int retorno = 0)
    {
        return valor(QStringLiteral("select cast(%1 as varchar(300)) from CBR_RETORNO_TITULOS where ID_CBR_RETORNO_TITULOS = :S and "
                                    "ID_CBR_RETORNO = coalesce(nullif(:R, 0), (select max(ID_CBR_RETORNO) from CBR_RETORNO))")
                         .arg(QLatin1String(coluna)),
                     {{"S", seq}, {"R", retorno}})
            .toString();
    }
    QString receber(int codigo, const char *coluna)
    {
        return valor(QStringLiteral("select cast(%1 as varchar(300)) from CRECEBER where CODIGO = :C").arg(QLatin1String(coluna)),
                     {{"C", codigo}})
            .toString();
    }
    // An answer with occurrence 06, a settled title. Amounts are passed as decimal text, and fee
    // and interest default to zero, so a plain payment needs just two values.
    static RespostaTitulo pago(const char *pago, const char *recebido, const char *tarifa = "0.00", const char *juros = "0.00")
    {
        RespostaTitulo r;
        r.ocorrencia = QStringLiteral("06");
        r.pago = QString::fromLatin1(pago);
        r.recebido = QString::fromLatin1(recebido);
        r.tarifa = QString::fromLatin1(tarifa);
        r.juros = QString::fromLatin1(juros);
        return r;
    }
    // An answer that carries a code and leaves the amounts at their defaults; callers set further
    // fields on the result where a case needs them.
    static RespostaTitulo ocorrencia(const char *codigo)
    {
        RespostaTitulo r;
        r.ocorrencia = QString::fromLatin1(codigo);
        return r;
    }
};

TEST_F(RetornoCobranca, TheReadingStopsOnWhatIsMissing)
{
    // The causes pile up from here: by the last call the folder is still missing and the plan is
    // wrong as well, yet the message is about the plan. So the plan is checked before the folder,
    // and a new check placed between them must keep that order.
    EXPECT_EQ(erro([&] { le(); }), QStringLiteral("Não foi encontrado nenhum arquivo para processamento!"));
    executa(QStringLiteral("update CBR_CONFIG set DIRRECEBE = :D"), {{"D", pastas.file(QStringLiteral("nao-existe"))}});
    // The folder is configured without a closing slash and the message shows it with one, so the
    // reading completes the path before using it.
    EXPECT_EQ(erro([&] { le(); }), QStringLiteral("Aviso!!! Diretório \"%1/\" configurado para retorno não existe, processo interronpido.")
                                       .arg(pastas.file(QStringLiteral("nao-existe"))));
    executa(QStringLiteral("update EMPRESA set ID_PLANO_BOLETO = 777 where CODIGO = 1"));
    EXPECT_EQ(erro([&] { le(); }), QStringLiteral("Plano de Contas de Recebimento de Boletos não configurado!"));
}

TEST_F(RetornoCobranca, WhatTheBankCreditedIsSettledOnceAndTheFileMovesToBkp)
{
    const QByteArray remessa = remessaDeDois();
    // Title 1: 102.00 credited (2.00 of interest) with a fee of 1.50; title 2: registered only.
    const QByteArray retorno = testsupport::retornoCnab240(remessa, {pago("102.00", "102.00", "1.50", "2.00"), ocorrencia("02")}, 7);
    poeArquivo(QStringLiteral("A.RET"), retorno);
    EXPECT_EQ(le(), 1);

    EXPECT_EQ(contaLinhas(QStringLiteral("select ID_CBR_RETORNO from CBR_RETORNO where ARQUIVO_NOME = 'A.RET' and SITUACAO = 0 "
                                         "and ARQUIVO_QUANT_TITULOS = 2 and ARQUIVO_NUMERO = 7 and ARQUIVO_DATA = '2026-03-10'")),
              1);
    // The hash covers the raw bytes and is stored in capitals, while toHex() gives small letters.
    EXPECT_EQ(valor(QStringLiteral("select ARQUIVO_MD5 from CBR_RETORNO")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(retorno, QCryptographicHash::Md5).toHex().toUpper()));
    EXPECT_EQ(valor(QStringLiteral("select ARQUIVO from CBR_RETORNO")).toString(), QString::fromLatin1(retorno));
    EXPECT_EQ(titulo(1, "HISTORICO"), QStringLiteral("Título Liquidado."));
    EXPECT_EQ(titulo(1, "TITULO_LOCALIZADO"), QStringLiteral("S"));
    EXPECT_EQ(titulo(1, "ID_CBR_TITULOS"), QStringLiteral("1"));
    EXPECT_EQ(titulo(1, "TITULO"), QStringLiteral("17123")) << "the wallet and the slip number, as the remittance wrote them";
    EXPECT_EQ(titulo(1, "VALOR_DESPESA"), QStringLiteral("1.50"));
    EXPECT_EQ(titulo(1, "VALOR_RECEBIDO"), QStringLiteral("102.00"));
    // TIPO_OCORRENCIA is not the two digits of the file: 06 is stored as 205 and 02 as 246.
    EXPECT_EQ(titulo(1, "TIPO_OCORRENCIA"), QStringLiteral("205"));
    EXPECT_EQ(titulo(2, "TIPO_OCORRENCIA"), QStringLiteral("246"));
    EXPECT_EQ(titulo(2, "HISTORICO"), QStringLiteral("Título Liquidado.")) << "found; nothing was credited";

    // One settlement of what was owed at what the bank credited; one cash row on the same account.
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRRECEBIMENTO where FKRECEBER = 1 and VALOR_PARCELA = 100 and "
                                         "VALOR_RECEBIDO = 102 and JUROS = 2 and DESCONTO = 0 and FKCONTA = 1 and FK_FORMA_PGTO = 1")),
              1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRRECEBIMENTO where FKRECEBER = 2")), 0);
    // The cash entry is the full 102 and not 100.50 after the fee. DOC is made of REC. and the
    // slip number.
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CAIXA where ENTRADA = 102 and FKCONTA = 1 and FPG = 1 and FKPLANO = 5 "
                                         "and TIPO_MOVIMENTO = 'RE' and DOC = 'REC.123' and HISTORICO = 'ANA PAGADORA DA SILVA'")),
              1);
    // Counts the whole table, so an extra row for the fee or for title 2 would show.
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CAIXA")), 1);
    EXPECT_EQ(receber(1, "SITUACAO"), QStringLiteral("T"));
    EXPECT_EQ(receber(1, "VL_RESTANTE"), QStringLiteral("0.00"));
    EXPECT_EQ(receber(1, "coalesce(FLAG, 'vazio')"), QStringLiteral("vazio")) << "no stray batch selection";
    EXPECT_EQ(receber(2, "SITUACAO"), QStringLiteral("A"));

    EXPECT_FALSE(QFile::exists(pastaRetorno() + QStringLiteral("/A.RET")));
    EXPECT_TRUE(QFile::exists(pastaRetorno() + QStringLiteral("/BKP/A.RET")));

    // The same file copied in again: "No" reads nothing, "Yes" records it again and settles nothing twice.
    poeArquivo(QStringLiteral("A.RET"), retorno);
    dialogos->expectQuestion(false, QStringLiteral("Atenção!!! Este arquivo já foi processado! Continua mesmo assim ?"));
    EXPECT_EQ(le(), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select ID_CBR_RETORNO from CBR_RETORNO")), 1);
    EXPECT_TRUE(QFile::exists(pastaRetorno() + QStringLiteral("/A.RET")));
    // The refused file stayed in the folder, so this reading meets it and asks again without
    // another poeArquivo().
    dialogos->expectQuestion(true, QStringLiteral("Este arquivo já foi processado!"));
    EXPECT_EQ(le(), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select ID_CBR_RETORNO from CBR_RETORNO")), 2);
    // titulo() now looks at the second return, because it takes the highest id when none is given.
    EXPECT_EQ(titulo(1, "HISTORICO"), QStringLiteral("Título já se encontrada Liquidado."));
    // The receivable was already settled, so the repeated title is recorded with this flag and
    // adds neither a settlement nor a cash row.
    EXPECT_EQ(titulo(1, "TITULO_JALIQUIDADO"), QStringLiteral("S"));
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRRECEBIMENTO")), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CAIXA")), 1);
    // The older copy in BKP kept under its name and three digits.
    const QStringList bkp = QDir(pastaRetorno() + QStringLiteral("/BKP")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(bkp.size(), 2) << bkp.join(u' ').toStdString();
    EXPECT_EQ(bkp[0], QStringLiteral("A.RET"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^A\\.RET\\.\\d{3}$")).match(bkp[1]).hasMatch()) << bkp[1].toStdString();
}

TEST_F(RetornoCobranca, APartlyPaidSlipGetsOneSettlementForWhatIsLeft)
{
    const QByteArray remessa = remessaDeDois();
    // 40.00 paid at the shop before the bank's news; the bank credits 59.00 of the 60.00 left.
    executa(QStringLiteral("insert into CRRECEBIMENTO (CODIGO, FKRECEBER, DATA, VALOR_PARCELA, VALOR_RECEBIDO, JUROS, DESCONTO, FKKEMPRESA) "
                           "values (900, 1, '2026-03-05', 100, 40, 0, 0, 1)"));
    executa(QStringLiteral("insert into CAIXA (CODIGO, EMPRESA, FKRECEBER, ENTRADA, SAIDA, EMISSAO) values (900, 1, 900, 40, 0, '2026-03-05')"));
    executa(QStringLiteral("update CRECEBER set VRECEBIDO = 40, JUROS = 0, DESCONTO = 0, VL_RESTANTE = 60, SITUACAO = 'P' where CODIGO = 1"));
    poeArquivo(QStringLiteral("B.RET"), testsupport::retornoCnab240(remessa, {pago("59.00", "59.00")}));
    EXPECT_EQ(le(), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRRECEBIMENTO where FKRECEBER = 1")), 2) << "the shop's payment stays";
    // The new settlement starts from the 60 left and not from the original 100. The bank credits
    // 59, so the missing 1.00 becomes a discount: 60 - 1 = 59. That is how the balance reaches
    // zero although less money came in.
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRRECEBIMENTO where FKRECEBER = 1 and VALOR_PARCELA = 60 and "
                                         "VALOR_RECEBIDO = 59 and DESCONTO = 1")),
              1);
    // 40 from the shop and 59 from the bank; a settlement that started again from the full amount
    // would not give 99.
    EXPECT_EQ(valor(QStringLiteral("select cast(sum(ENTRADA) as varchar(30)) from CAIXA")).toString(), QStringLiteral("99.00"));
    EXPECT_EQ(receber(1, "SITUACAO"), QStringLiteral("T"));
    EXPECT_EQ(receber(1, "VL_RESTANTE"), QStringLiteral("0.00"));
}

TEST_F(RetornoCobranca, OnlyTheCompanysActiveRemittancesAreSearched)
{
    const QByteArray remessa = remessaDeDois();
    // Title 1's remittance row moved to another company; title 2 in a cancelled remittance.
    executa(QStringLiteral("update CBR_REMESSA_TITULOS set ID_EMPRESA = 2 where ID_CBR_TITULOS = 1"));
    poeArquivo(QStringLiteral("C.RET"), testsupport::retornoCnab240(remessa, {pago("100.00", "100.00"), pago("150.25", "150.25")}));
    EXPECT_EQ(le(), 1);
    EXPECT_EQ(titulo(1, "HISTORICO"), QStringLiteral("Título não Localizado."));
    EXPECT_EQ(titulo(2, "HISTORICO"), QStringLiteral("Título Liquidado."));
    executa(QStringLiteral("update CBR_REMESSA set CANCELADA = 'S'"));
    // The amount of 150.26 gives this file other bytes than C.RET, and no question about a
    // repeated file is queued for it.
    poeArquivo(QStringLiteral("D.RET"), testsupport::retornoCnab240(remessa, {pago("100.00", "100.00"), pago("150.25", "150.26")}));
    EXPECT_EQ(le(), 1);
    EXPECT_EQ(titulo(2, "HISTORICO"), QStringLiteral("Título não Localizado."));
    EXPECT_EQ(titulo(2, "coalesce(ID_CBR_TITULOS, 0)"), QStringLiteral("0"));
    // The one settlement is title 2's from C.RET; the credited amounts in D.RET settle nothing,
    // because neither title was located.
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRRECEBIMENTO")), 1);
}

TEST_F(RetornoCobranca, ANumberThatIsNoNumberIsNotLocatedAndTheReadingGoesOn)
{
    const QByteArray remessa = remessaDeDois();
    RespostaTitulo letras = pago("100.00", "100.00");
    // The letters keep the field from being read as a number. Its end still looks like title 1's
    // 17123, and that must not be enough for a match.
    letras.nossoNumero = QStringLiteral("1234567ABC00017123");
    poeArquivo(QStringLiteral("E.RET"), testsupport::retornoCnab240(remessa, {letras, pago("150.25", "150.25")}));
    EXPECT_EQ(le(), 1);
    EXPECT_EQ(titulo(1, "HISTORICO"), QStringLiteral("Título não Localizado."));
    // TITULO stays null for an unreadable number, which coalesce() turns into -1 so that it can be
    // told from an empty text.
    EXPECT_EQ(titulo(1, "coalesce(TITULO, -1)"), QStringLiteral("-1"));
    EXPECT_EQ(titulo(2, "HISTORICO"), QStringLiteral("Título Liquidado."));
}

TEST_F(RetornoCobranca, AFileThatFailsHalfWayLeavesNothingAndIsReadAgainWhole)
{
    const QByteArray remessa = remessaDeDois();
    poeArquivo(QStringLiteral("F.RET"), testsupport::retornoCnab240(remessa, {pago("100.00", "100.00")}));
    // Refusing the cash row makes the failure fall inside the work on the file. The return, its
    // titles and the settlement belong to the same unit and must all disappear with it.
    insercaoRecusada(QStringLiteral("CAIXA"));
    const QString mensagem = erro([&] { le(); });
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Erro ao processar os arquivos de retorno:\r\n"))) << mensagem.toStdString();
    EXPECT_EQ(contaLinhas(QStringLiteral("select ID_CBR_RETORNO from CBR_RETORNO")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select ID_CBR_RETORNO from CBR_RETORNO_TITULOS")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from CRRECEBIMENTO")), 0);
    EXPECT_EQ(receber(1, "SITUACAO"), QStringLiteral("A"));
    // The file may leave the folder only once its data is stored; moved earlier, it would be
    // missing from the second attempt.
    EXPECT_TRUE(QFile::exists(pastaRetorno() + QStringLiteral("/F.RET")));
    // The refusal has to be lifted before the second reading, which finds the file still in its
    // place.
    falhaRemovida();
    EXPECT_EQ(le(), 1) << "nothing was stored, so no duplicate question";
    EXPECT_EQ(receber(1, "SITUACAO"), QStringLiteral("T"));
}

TEST_F(RetornoCobranca, ProcessingMarksEachReceivableByItsOccurrence)
{
    // Inserted before remessaDeDois() so that the remittance holds five titles. The answers below
    // follow the receivables' codes 1 to 5 and not the order of insertion.
    boleto(3, 125);
    boleto(4, 126);
    boleto(5, 127);
    const QByteArray remessa = remessaDeDois();
    // Code 99 has no handling of its own. It must lead to a warning while the other titles of the
    // same return are still processed.
    RespostaTitulo desconhecida = ocorrencia("99");
    desconhecida.recebido = QStringLiteral("10.00");
    RespostaTitulo semRegistro = ocorrencia("17");
    semRegistro.pago = semRegistro.recebido = QStringLiteral("150.25");
    poeArquivo(QStringLiteral("G.RET"), testsupport::retornoCnab240(remessa, {ocorrencia("02"), ocorrencia("03"), semRegistro,
                                                                              pago("150.25", "150.25"), desconhecida}));
    ASSERT_EQ(le(), 1);
    // Kept as text because it is compared below with columns that are also read as text.
    const QString id = valor(QStringLiteral("select max(ID_CBR_RETORNO) from CBR_RETORNO")).toString();
    // A write-off by the agency's time limit, as a CNAB 400 return of another bank records it.
    executa(QStringLiteral("insert into CBR_RETORNO_TITULOS (ID_EMPRESA, ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS, ID_CBR_TITULOS, "
                           "TITULO_LOCALIZADO, NOSSO_NUMERO, VALOR_RECEBIDO, TIPO_OCORRENCIA, DATA_OCORRENCIA) "
                           "values (1, :R, 6, 5, 'S', '127', 150.25, 118, '2026-03-08')"),
            {{"R", id}});
    finance::TfrmRETORNOmanutencao lista(*dados, *dtm);
    lista.FormShow();
    ASSERT_TRUE(lista.aberto());
    // The question and the warning are queued in the order in which Processar() shows them.
    dialogos->expectQuestion(true, QStringLiteral("Confirma processamento do Arquivo selecionado ?"));
    dialogos->expectWarning(QStringLiteral("Tipo de ocorrência do título de retorno não esperada, favor chamar suporte!\r\n"));
    lista.Processar();
    // The warning names the occurrence by its stored number, 299, and not by the 99 of the file.
    EXPECT_NE(dialogos->shown().last().text.indexOf(QStringLiteral("(299)")), -1) << dialogos->shown().last().text.toStdString();

    // One expected column of one receivable. An asterisk in esperado stands for the id of the
    // return, which is known only at run time, and coluna may be an SQL expression.
    struct Caso {
        int receber;
        const char *coluna;
        const char *esperado;
    };
    const Caso casos[] = {
        {1, "REGISTRO_STATUS", "R"}, {1, "REGISTRO_ID_CBR_RETORNO", "*"}, {1, "REGISTRO_ARQUIVO", "G.RET"},
        {1, "REGISTRO_DATA", "2026-03-09T00:00:00.000"},
        {2, "REGISTRO_STATUS", "E"},      // refused, though nothing was credited
        {3, "RETORNO_SEM_REGISTRO", "S"}, {3, "RETORNO_ID_CBR_RETORNO", "*"},
        {4, "RETORNO_ID_CBR_RETORNO", "*"}, {4, "coalesce(REGISTRO_STATUS, '-')", "-"},  // paid: the return only
        {5, "RETORNO_LIMITE_PRAZO", "S"}, {5, "REGISTRO_HISTORICO", "LIMITE"}, {5, "RETORNO_ID_CBR_RETORNO", "*"},
    };
    for (const Caso &c : casos) {
        const QVariant v = valor(QStringLiteral("select %1 from CRECEBER where CODIGO = :C").arg(QLatin1String(c.coluna)), {{"C", c.receber}});
        const QString esperado = QString::fromLatin1(c.esperado) == QLatin1String("*") ? id : QString::fromLatin1(c.esperado);
        // A date column arrives as a QDateTime; the fixed ISO format with milliseconds gives it a
        // text that can be listed, such as 2026-03-09T00:00:00.000.
        const QString lido = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs) : v.toString();
        EXPECT_EQ(lido, esperado) << c.receber << " " << c.coluna;
    }
    // SITUACAO moves from 0 after the reading to 1 when processed, or to 2 when archived.
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from CBR_RETORNO")).toInt(), 1);
    EXPECT_FALSE(valor(QStringLiteral("select DTHORA_PROCESSAMENTO from CBR_RETORNO")).isNull());
    EXPECT_FALSE(lista.aberto()) << "a processed return is neither processed nor archived again";

    // The tabs: processed under "Processados", not under "Não Processados".
    lista.FAba = finance::TfrmRETORNOmanutencao::Aba::Processados;
    lista.AtualizaConsulta();
    EXPECT_EQ(lista.qryDefault.recordCount(), 1);
    lista.FAba = finance::TfrmRETORNOmanutencao::Aba::NaoProcessados;
    lista.AtualizaConsulta();
    EXPECT_EQ(lista.qryDefault.recordCount(), 0);
}

TEST_F(RetornoCobranca, ArchivingMovesTheFileAndListsTheReturnAsNotProcessed)
{
    const QByteArray remessa = remessaDeDois();
    poeArquivo(QStringLiteral("H.RET"), testsupport::retornoCnab240(remessa, {ocorrencia("02")}));
    ASSERT_EQ(le(), 1);
    // The reading moved it; the user brought a copy back beside the BKP folder's.
    poeArquivo(QStringLiteral("H.RET"), "copia");
    finance::TfrmRETORNOmanutencao lista(*dados, *dtm);
    lista.FormShow();
    dialogos->expectQuestion(false, QStringLiteral("apenas marca como Arquivado"));
    lista.Cancelar();
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from CBR_RETORNO")).toInt(), 0);
    dialogos->expectQuestion(true, QStringLiteral("Atenção, esta opção não processa o Arquivo, apenas marca como Arquivado. Confirma mesmo assim ?"));
    lista.Cancelar();
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from CBR_RETORNO")).toInt(), 2);
    EXPECT_FALSE(valor(QStringLiteral("select DTHORA_ARQUIVAMENTO from CBR_RETORNO")).isNull());
    EXPECT_FALSE(QFile::exists(pastaRetorno() + QStringLiteral("/H.RET")));
    // Two files, because the copy made by the reading is kept and not overwritten by the one
    // archived now.
    EXPECT_EQ(QDir(pastaRetorno() + QStringLiteral("/BKP")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(receber(1, "coalesce(REGISTRO_STATUS, '-')"), QStringLiteral("-")) << "archived, not processed";
    lista.FAba = finance::TfrmRETORNOmanutencao::Aba::NaoProcessados;
    lista.AtualizaConsulta();
    // An archived return is listed under both NaoProcessados and Arquivados, so the two tabs
    // overlap and their counts must not be added up.
    EXPECT_EQ(lista.qryDefault.recordCount(), 1);
    lista.FAba = finance::TfrmRETORNOmanutencao::Aba::Arquivados;
    lista.AtualizaConsulta();
    EXPECT_EQ(lista.qryDefault.recordCount(), 1);
}

TEST_F(RetornoCobranca, UpgradeAddsTheMatchedReceivableToAnOlderDatabase)
{
    // Removes the column to get the older table, and the insert after the upgrade names it, so it
    // would fail if the column had not been added again.
    executa(QStringLiteral("ALTER TABLE CBR_RETORNO_TITULOS DROP ID_CBR_TITULOS"));
    // The data module goes first, so that its datasets are released before the upgrade alters the
    // table.
    dtm.reset();
    atualizaDesde(81);
    executa(QStringLiteral("insert into CBR_RETORNO_TITULOS (ID_EMPRESA, ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS, ID_CBR_TITULOS) values (1, 1, 1, 42)"));
    EXPECT_EQ(valor(QStringLiteral("select ID_CBR_TITULOS from CBR_RETORNO_TITULOS")).toInt(), 42);
}

TEST_F(RetornoCobranca, TheReportShowsTheReturnAndItsTitles)
{
    const QByteArray remessa = remessaDeDois();
    poeArquivo(QStringLiteral("I.RET"), testsupport::retornoCnab240(remessa, {pago("102.00", "102.00", "1.50", "2.00"), ocorrencia("03")}));
    ASSERT_EQ(le(), 1);
    finance::TfrmRETORNOmanutencao lista(*dados, *dtm);
    lista.FormShow();
    const QString pdf = pastas.file(QStringLiteral("r.pdf"));
    // The report is exported and its text read back from the PDF, so the checks cover what is
    // printed and not just the data behind it.
    lista.relatorio(lista.idAtual())->exportPdf(pdf);
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/retorno-relatorio.pdf"), pdf);
    const QString texto = testsupport::textoPdf(pdf);
    // The return was read but not processed, which is why the archiving line holds a sentence in
    // place of a date. Amounts are printed with a decimal comma, 102,00, unlike the 102.00 read
    // from the database.
    for (const QString &linha : {QStringLiteral("Retorno Número.....: %1").arg(lista.idAtual()), QStringLiteral("Data Cadastro......: 10/03/2026"),
                                 QStringLiteral("Data Arquivamento..: Arquivo ainda não processado."), QStringLiteral("Arquivo............: "),
                                 QStringLiteral("I.RET"), QStringLiteral("Noss.Num."), QStringLiteral("ANA PAGADORA DA SILVA"),
                                 QStringLiteral("11.222.333/0001-81"), QStringLiteral("102,00"), QStringLiteral("Entrada rejeit"),
                                 QStringLiteral("Legenda: [Rc - Recusado]")})
        EXPECT_NE(texto.indexOf(linha), -1) << linha.toStdString() << "\n" << texto.toStdString();
}

TEST_F(RetornoCobranca, Window_ReadsFromF2AndShowsTheTitles)
{
    const QByteArray remessa = remessaDeDois();
    poeArquivo(QStringLiteral("J.RET"), testsupport::retornoCnab240(remessa, {pago("100.00", "100.00"), ocorrencia("02")}));
    direitoTela(QStringLiteral("MnBoletoRetorno"), QStringLiteral("SSSS"));
    // The right and the menu name use the same key and are set before the form is built, so they
    // are in place whenever it looks them up.
    dados->aMenu = QStringLiteral("MnBoletoRetorno");
    financeui::RetornoForm form(*dados, *dtm);
    form.resize(1100, 560);
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.btnNovo->isVisible());
    EXPECT_FALSE(form.btnProcessar->isEnabled()) << "no return yet";
    // F2 reads the folder directly, with no editor in between, so the results can be checked on
    // the next line.
    testsupport::tecla(form, Qt::Key_F2);
    ASSERT_EQ(form.logica().qryDefault.recordCount(), 1);
    EXPECT_TRUE(form.btnProcessar->isEnabled());
    EXPECT_EQ(form.logica().qryDefaultTITULOS.recordCount(), 2);
    testsupport::screenshot(&form, QStringLiteral("finance-retorno-lista"));
    // Switches to the page with the titles; processEvents() lets the window repaint before the
    // screenshot is taken.
    form.pgcDados->setCurrentIndex(1);
    QApplication::processEvents();
    testsupport::screenshot(&form, QStringLiteral("finance-retorno-titulos"));
    EXPECT_EQ(core::campo(form.logica().qryDefaultTITULOS, "RAZAO").asString(), QStringLiteral("ANA PAGADORA DA SILVA"));
    // The second tab lists processed returns. The one just read has SITUACAO 0, so the list
    // becomes empty although the record exists.
    form.tabSituacao->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(form.logica().qryDefault.recordCount(), 0) << "nothing processed yet";
}

} // namespace
} // namespace financetest

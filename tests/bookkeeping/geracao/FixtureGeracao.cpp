// The shop's March 2025 of the SPED generation tests.
#include "FixtureGeracao.h"

namespace geracaotest {

// The data is inserted once for the whole suite, parents before their children, and every test
// reads it. The tests compare whole lists, counts and sums of March 2025, so a row added or
// changed in that month alters what they expect. Rows for a new case belong in another month, as
// the July ones do.
void GeracaoSpedTest::SetUpTestSuite()
{
    DatabaseTest::SetUpTestSuite();
    db::Connection &c = connection();
    insere(c, "EMPRESA",
           {{"CODIGO", 1}, {"RAZAO", "LOJA EXEMPLO LTDA"}, {"FANTASIA", "LOJA EXEMPLO"}, {"CNPJ", "11.222.333/0001-81"},
            {"IE", "110.042.490.114"}, {"UF", "SP"}, {"ID_CIDADE", 3550308}, {"CEP", "01310100"},
            {"ENDERECO", "AV PAULISTA"}, {"NUMERO", "1000"}, {"BAIRRO", "BELA VISTA"}, {"FONE", "(11) 3333-4444"},
            {"EMAIL", "loja@exemplo.com.br"}});
    // The industrial company: its IND_ATIV "I" goes with the E500 and E520 expected of it, while
    // company 1, with "O", must have no E500.
    insere(c, "EMPRESA",
           {{"CODIGO", 2}, {"RAZAO", "FABRICA EXEMPLO LTDA"}, {"FANTASIA", "FABRICA"}, {"CNPJ", "11.444.777/0001-61"},
            {"IE", "110.042.490.114"}, {"UF", "SP"}, {"ID_CIDADE", 3550308}, {"CEP", "01310100"},
            {"ENDERECO", "RUA DA FABRICA"}, {"NUMERO", "5"}, {"BAIRRO", "CENTRO"}});
    // Eleven ones and three more: the field check must quote this CNPJ as 11111111111111. This
    // company gets no configSped() row.
    insere(c, "EMPRESA", {{"CODIGO", 3}, {"RAZAO", "CNPJ ERRADO LTDA"}, {"FANTASIA", "ERRADA"},
                          {"CNPJ", "11.111.111/1111-11"}, {"UF", "SP"}, {"ID_CIDADE", 3550308}});
    configSped(c, 1, {{"IND_PERFIL", "A"}, {"IND_ATIV", "O"}, {"COD_INC_TRIB", "1"}, {"IND_APRO_CRED", "1"},
                      {"COD_TIPO_CONT", "1"}, {"IND_REG_CUM", "9"}, {"IND_EXP", "N"}, {"IND_CART", "N"}});
    configSped(c, 2, {{"IND_PERFIL", "B"}, {"IND_ATIV", "I"}, {"IND_CART", "S"}, {"CONFIG_1601", "M"}});
    insere(c, "CONTADOR", {{"CODIGO", 1}, {"NOME", "CONTADOR EXEMPLO"}, {"CPF", "12345678909"}, {"CRC", "SP123456"},
                           {"CEP", "01310100"}, {"ENDERECO", "RUA DO CONTADOR"}, {"NUMERO", "7"}, {"BAIRRO", "CENTRO"},
                           {"COD_MUN", 3550308}, {"UF", "SP"}, {"EMAIL", "contador@exemplo.com.br"}});
    // In the files a person's code carries a leading digit: supplier 10 is expected as 110, person
    // 12 of the entry NF-e as 112, customer 20 as 220 and card administrator 30 as 330.
    pessoa(c, 10, "12.345.678/0001-95", "123.456.789", 3550308, "RUA A");
    pessoa(c, 12, "98.765.432/0001-10", "987654321", 3550308, "RUA B");
    pessoa(c, 20, "11.444.777/0001-61", "111222333", 3550308, "RUA C");
    pessoa(c, 30, "01.027.058/0001-91", "", 3550308, "AV CARTOES", "S");
    unidade(c, "CX", "CAIXA");
    produto(c, 100, "UN");
    produto(c, 101, "UN");
    produto(c, 102, "UN");

    const QDate emissao{2025, 3, 2}, entrada{2025, 3, 5};
    // A purchase whose items carry a Simples Nacional ICMS code, blank PIS/COFINS/IPI codes and
    // an unknown IPI code beside regular ones.
    compra(c, {{"ID", 1}, {"FORNECEDOR", 10}, {"NR_NOTA", "123"}, {"DTEMISSAO", emissao}, {"DTENTRADA", entrada},
               {"SUBTOTAL", 400}, {"BASE_ICM", 200}, {"TOTAL_ICM", 36}, {"TOTAL", 400},
               {"CHAVE", "35250312345678000195550010000001231000001238"}});
    // The three items add up to the header's 400 (200 + 100 + 100), and only this one has ICMS
    // given: 200 at 18% is 36, the header's TOTAL_ICM.
    itemCompra(c, {{"ID", 1}, {"FK_COMPRA", 1}, {"ITEM", 1}, {"FK_PRODUTO", 100}, {"QTD", 2}, {"VL_ITEM", 200},
                   {"BASE_ICMS", 200}, {"ALIQ_ICMS", 18}, {"VL_ICMS", 36}, {"CST_ICM", "000"}, {"CST_PIS", "50"},
                   {"CST_COF", "50"}, {"CST_IPI", "49"}});
    // Code 101 must come out as an empty CST_ICMS, and the blank codes as empty fields in the
    // Contribuições file. The Fiscal file is expected to write IPI 49 for the blank one.
    itemCompra(c, {{"ID", 2}, {"FK_COMPRA", 1}, {"ITEM", 2}, {"FK_PRODUTO", 101}, {"QTD", 1}, {"VL_ITEM", 100},
                   {"CST_ICM", "101"}, {"CST_PIS", ""}, {"CST_COF", ""}, {"CST_IPI", ""}});
    // IPI 77 is the unknown code; the valid 090 and 70 beside it must still be written. PIS is 100
    // at 1.65%, that is 1.65.
    itemCompra(c, {{"ID", 3}, {"FK_COMPRA", 1}, {"ITEM", 3}, {"FK_PRODUTO", 102}, {"QTD", 1}, {"VL_ITEM", 100},
                   {"CST_ICM", "090"}, {"CST_PIS", "70"}, {"CST_COF", "70"}, {"CST_IPI", "77"}, {"BASE_PIS", 100},
                   {"ALIQ_PIS", 1.65}, {"VL_PIS", 1.65}});
    // Model 01 (staged, never a C100) and a cancelled purchase.
    compra(c, {{"ID", 2}, {"FORNECEDOR", 10}, {"NR_NOTA", "124"}, {"MODELO", "01"}, {"DTEMISSAO", emissao},
               {"DTENTRADA", QDate(2025, 3, 10)}, {"SUBTOTAL", 50}, {"TOTAL", 50}});
    itemCompra(c, {{"ID", 4}, {"FK_COMPRA", 2}, {"FK_PRODUTO", 100}, {"VL_ITEM", 50}, {"CST_PIS", "50"}});
    // Status C must give a C100 with situation 02 and no participant.
    compra(c, {{"ID", 3}, {"FORNECEDOR", 10}, {"NR_NOTA", "125"}, {"STATUS", "C"}, {"DTEMISSAO", emissao},
               {"DTENTRADA", entrada}, {"SUBTOTAL", 20}, {"TOTAL", 20}});
    // The cancelled purchase has an item on purpose: without it, the check that cancelled
    // documents write no C170 would pass with nothing to leave out.
    itemCompra(c, {{"ID", 5}, {"FK_COMPRA", 3}, {"FK_PRODUTO", 101}, {"VL_ITEM", 20}});
    // Exit NF-e authorised and cancelled, and an own entry NF-e in boxes of a product kept in units.
    nfe(c, {{"CODIGO", 1}, {"NUMERO", 500}, {"ID_CLIENTE", 20}, {"DATA_EMISSAO", QDate(2025, 3, 15)},
            {"SUBTOTAL", 150}, {"TOTAL", 150}, {"BASEICMS", 150}, {"TOTALICMS", 27},
            {"CHAVE", "35250311222333000181550010000005001100005002"}});
    // 150 at 18% is 27, as in the header. The Fiscal file writes no C170 for an exit, so this tax
    // is seen there through C190 and the debits of E110.
    itemNFe(c, {{"CODIGO", 1}, {"FKNFE", 1}, {"ITEM", 1}, {"ID_PRODUTO", 100}, {"TOTAL", 150}, {"BASE_ICMS", 150},
                {"ALIQ_ICMS", 18}, {"VALOR_ICMS", 27}, {"CST_PIS", "01"}, {"CST_COFINS", "01"}});
    nfe(c, {{"CODIGO", 2}, {"NUMERO", 501}, {"SITUACAO", "3"}, {"ID_CLIENTE", 20}, {"TOTAL", 10},
            {"DATA_EMISSAO", QDate(2025, 3, 16)}, {"CHAVE", "35250311222333000181550010000005011100005018"}});
    itemNFe(c, {{"CODIGO", 2}, {"FKNFE", 2}, {"ID_PRODUTO", 100}, {"TOTAL", 10}, {"CST_PIS", "01"},
                {"CST_COFINS", "01"}});
    nfe(c, {{"CODIGO", 3}, {"NUMERO", 502}, {"CFOP", 1202}, {"MOVIMENTO", "E"}, {"ID_CLIENTE", 12}, {"TOTAL", 40},
            {"SUBTOTAL", 40}, {"DATA_EMISSAO", QDate(2025, 3, 18)},
            {"CHAVE", "35250311222333000181550010000005021100005023"}});
    // The unit is CX while product 101 is kept in UN; the Fiscal test expects no 0220 conversion
    // to come of it.
    itemNFe(c, {{"CODIGO", 3}, {"FKNFE", 3}, {"ID_PRODUTO", 101}, {"QTD", 2}, {"TOTAL", 40}, {"CFOP", "1202"},
                {"UNIDADE", "CX"}, {"CST_PIS", "98"}, {"CST_COFINS", "98"}});
    // An NFC-e and a CF-e of the same table.
    nfce(c, {{"CODIGO", 1}, {"NUMERO", 900}, {"TOTAL", 28}, {"SUBTOTAL", 30}, {"DESCONTO", 2},
             {"BASEICMS", 28}, {"TOTALICMS", 5.04}, {"DATA_EMISSAO", QDate(2025, 3, 20)},
             {"CHAVE", "35250311222333000181650010000009001100009002"}});
    // The tax base is the net value: 30 less the discount of 2 is 28, and 18% of 28 is 5.04.
    itemNFCe(c, {{"CODIGO", 1}, {"FKVENDA", 1}, {"ID_PRODUTO", 102}, {"VALOR_ITEM", 30}, {"VDESCONTO", 2},
                 {"BASE_ICMS", 28}, {"ALIQ_ICMS", 18}, {"VALOR_ICMS", 5.04}, {"CST_PIS", "01"}, {"CST_COFINS", "01"}});
    // Model 59 must stay out of C100 and be named in the error lists by its number, "CF-e 77".
    nfce(c, {{"CODIGO", 2}, {"NUMERO", 77}, {"MODELO", "59"}, {"TOTAL", 9}, {"DATA_EMISSAO", QDate(2025, 3, 21)}});
    itemNFCe(c, {{"CODIGO", 2}, {"FKVENDA", 2}, {"ID_PRODUTO", 100}, {"VALOR_ITEM", 9}});

    // July: an NFC-e staged with neither its key nor its ICMS totals, and an NF-e without its key.
    nfce(c, {{"CODIGO", 3}, {"NUMERO", 901}, {"TOTAL", 50}, {"SUBTOTAL", 50}, {"DATA_EMISSAO", QDate(2025, 7, 4)}});
    itemNFCe(c, {{"CODIGO", 3}, {"FKVENDA", 3}, {"ID_PRODUTO", 102}, {"VALOR_ITEM", 50}, {"BASE_ICMS", 50},
                 {"ALIQ_ICMS", 18}, {"VALOR_ICMS", 9}, {"CST_PIS", "01"}, {"CST_COFINS", "01"}});
    nfe(c, {{"CODIGO", 4}, {"NUMERO", 503}, {"ID_CLIENTE", 20}, {"DATA_EMISSAO", QDate(2025, 7, 8)},
            {"SUBTOTAL", 20}, {"TOTAL", 20}});
    itemNFe(c, {{"CODIGO", 4}, {"FKNFE", 4}, {"ITEM", 1}, {"ID_PRODUTO", 100}, {"TOTAL", 20}, {"CST_PIS", "01"},
                {"CST_COFINS", "01"}});
    // The generations work on this same connection and some tests make one fail and roll back, so
    // the rows have to be committed before the first test starts.
    c.commit();
}

void GeracaoSpedTest::TearDownTestSuite() { DatabaseTest::TearDownTestSuite(); }

// gtest makes a new fixture object for each test, so the temporary folder and the session are new
// each time, while the database rows stay from one test to the next. The folder override comes
// first, so that it is in force before anything else is built.
void GeracaoSpedTest::SetUp()
{
    m_programa = std::make_unique<base::ProgramFolderOverride>(m_pasta.path());
    // Company 1 is the default; a test of another company changes idEmpresa before it creates its
    // form.
    sessao.idEmpresa = 1;
    sessao.idUsuario = 3;
    sessao.nometerminal = QStringLiteral("ESCRITORIO");
    sped = std::make_unique<bookkeeping::TDadosSped>(connection(), sessao);
    dialogos = std::make_unique<testsupport::ScriptedDialogs>();
}

// Undoes SetUp in reverse, so that the folder override outlives the objects built under it. The
// temporary folder itself goes later, with the fixture object.
void GeracaoSpedTest::TearDown()
{
    dialogos.reset();
    sped.reset();
    m_programa.reset();
}

// Runs are looked up by the first day of their month, as the forms store them: 12 March 2025 is
// searched as 2025-03-01.
bool GeracaoSpedTest::existeExecucao(int empresa, const QDate &ini)
{
    return conta(connection(), QStringLiteral("select count(*) from sped where fk_empresa = %1 and data_ini = '%2'")
                                   .arg(empresa)
                                   .arg(QDate(ini.year(), ini.month(), 1).toString(Qt::ISODate)))
           > 0;
}

// Scripts the dialogs in the order they will appear, clicks, and checks that each one was used.
// The expected dialogs depend on what the database already holds, so a test may run alone or after
// others that generated the same month.
QStringList GeracaoSpedTest::gera(bookkeeping::GeracaoSped &logica, bool sucesso, bool verErros)
{
    // Without this, a generation that wrote nothing would hand back the lines of the file before
    // it.
    QFile::remove(logica.caminhoArquivo());
    if (existeExecucao(logica.cbEmpresa, logica.dtIni))
        dialogos->expectQuestion(true, QStringLiteral("já foi gerado!\r"));
    if (sucesso) {
        dialogos->expectInformation(QStringLiteral("Gerado com sucesso"));
    } else {
        // This is the default ending because March's own rows, such as the CF-e, put messages in
        // the error list. Answering Yes brings one more dialog, with the list.
        dialogos->expectQuestion(verErros, QStringLiteral("Sped está com erro!\rDeseja visualizar erro?"));
        if (verErros)
            dialogos->expectInformation();
    }
    logica.cxGerarClick();
    EXPECT_EQ(dialogos->pending(), 0) << dialogos->texts().join(u'\n').toStdString();
    EXPECT_TRUE(logica.cxGerarEnabled);
    // The kind of file is told by its name: _SPF_ is the Fiscal one, otherwise it is
    // Contribuições.
    return linhasArquivo(logica.caminhoArquivo(), logica.edArq.contains(QStringLiteral("_SPF_"))
                                                      ? QStringLiteral("geracao-fiscal")
                                                      : QStringLiteral("geracao-contribuicoes"));
}

QStringList GeracaoSpedTest::linhasArquivo(const QString &arquivo, const QString &pasta)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    testsped::guardaSPED(pasta, arquivo);
    // Latin-1 turns each byte into one character, so no accent can fail to decode. A file ending
    // in CR LF splits into one empty string too many; only that one is dropped, so a stray blank
    // line before it would still be seen.
    QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Keeps the order of the file and gives an empty list when the register is absent. The bars on
// both sides make the match exact: "C10" does not find "|C100|".
QStringList GeracaoSpedTest::registros(const QStringList &linhas, const QString &reg)
{
    QStringList saida;
    for (const QString &l : linhas)
        if (l.startsWith(u'|' + reg + u'|'))
            saida << l;
    return saida;
}

} // namespace geracaotest

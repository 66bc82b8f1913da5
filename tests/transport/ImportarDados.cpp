// The import tests' issued NF-e and data files.
#include "ImportarDados.h"

#include "documents/model/UtilNFe.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace transporttest {

using namespace Qt::StringLiterals;

// Fills the test database and folder with what an import reads: a customer, its products and one
// issued note through the given connection, or a fixture file copied with some text swapped.
// emiteNota writes PESSOA and PRODUTO ahead of NFE_MASTER and NFE_DETALHE and commits once at the
// end, so a test can import right after the call. A second note for the same customer overwrites
// the customer's row, and with it the document and postal code that earlier notes lead to.
QString emiteNota(db::Connection &c, const NotaEmitida &n)
{
    c.execSQL(u"update or insert into PESSOA (CODIGO, EMPRESA, TIPO, CNPJ, IE, RAZAO, ENDERECO, NUMERO, BAIRRO, CODMUN,"
              " MUNICIPIO, UF, CEP, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values (:C, 1, 'JURIDICA', :D,"
              " '86123457', :R, 'RUA AUGUSTA', '250', 'CONSOLACAO', 3304557, 'RIO DE JANEIRO', 'RJ', :CEP, 'S', 'N', 'N',"
              " 'N', 'N', 'N', 'S', '2026-01-02') matching (CODIGO)"_s,
              {{u"C"_s, n.cliente},
               {u"D"_s, n.cnpjCliente},
               {u"R"_s, u"CLIENTE %1"_s.arg(n.cliente)},
               {u"CEP"_s, n.cepCliente}});
    // Matching on CODIGO lets several notes share a product; the row then carries the unit of the
    // last note issued.
    for (const NotaEmitida::Item &i : n.itens)
        c.execSQL(u"update or insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA,"
                  " ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL,"
                  " QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF) values (:P, 1, :D, 'REVENDA', 1, :U, '2026-01-02', 0, 0,"
                  " 0, 0, 0, 0, 0, 0, 0, '10063021', 0, 0, 0) matching (CODIGO)"_s,
                  {{u"P"_s, i.produto}, {u"D"_s, u"PRODUTO %1"_s.arg(i.produto)}, {u"U"_s, n.unidade}});
    // The issuer in the key is fixed, whatever n.empresa says, and the code is 20000000 plus the
    // number, so the same number gives the same key on each run.
    const QString chave = docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 3, 1), QTime(8, 0)), u"11222333000181"_s, 55,
                                                       1, n.numero, 1, 20000000 + n.numero);
    c.execSQL(u"insert into NFE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, CHAVE, FKEMPRESA, ID_CLIENTE, ID_TRANSPORTADOR,"
              " TOTAL, PESOL) values (:C, :N, '1', :S, :K, :E, :P, :T, :V, :W)"_s,
              {{u"C"_s, n.codigo},
               {u"N"_s, n.numero},
               {u"S"_s, n.situacao},
               {u"K"_s, chave},
               {u"E"_s, n.empresa},
               {u"P"_s, n.cliente},
               {u"T"_s, n.transportador},
               {u"V"_s, n.total},
               {u"W"_s, n.pesoL}});
    int item = 0;
    for (const NotaEmitida::Item &i : n.itens) {
        ++item;
        // The line's code is the note's times 100 plus its position: the first line of note 1234
        // is 123401. More than 99 lines would run into the next note's codes.
        c.execSQL(u"insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL)"
                  " values (:K, :N, :I, :P, :Q, :V, :Q * :V)"_s,
                  {{u"K"_s, n.codigo * 100 + item},
                   {u"N"_s, n.codigo},
                   {u"I"_s, item},
                   {u"P"_s, i.produto},
                   {u"Q"_s, i.qtd},
                   {u"V"_s, i.preco}});
    }
    c.commit();
    return chave;
}

QString arquivoDeDados(const QString &nome, const QString &pasta, const QString &destino,
                       const QList<QPair<QString, QString>> &trocas)
{
    const QString origem = QFileInfo(QStringLiteral(RIDA_RELATORIO_DIR)).absolutePath() + u"/tests/transport/dados/"_s + nome;
    QFile f(origem);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << origem.toStdString();
    QString texto = QString::fromUtf8(f.readAll());
    for (const auto &[de, para] : trocas) {
        // A text that is not in the fixture fails the test here; otherwise the case would run on
        // an unchanged copy.
        EXPECT_TRUE(texto.contains(de)) << de.toStdString();
        texto.replace(de, para);
    }
    const QString caminho = QDir(pasta).filePath(destino);
    QFile s(caminho);
    // The file is closed when s goes out of scope on return, so its content is on disk before the
    // caller opens it.
    EXPECT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(texto.toUtf8());
    return caminho;
}

} // namespace transporttest

// The CFOP screen: edit-only over the shipped codes, with a status filter under the list.
#include "registry/CFOP.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

namespace registry {

using core::campo;

namespace {

// Lists the CFOP codes and lets the current row's direction and scope be chosen by readable words.
// The definition given to the Cadastro base carries a statement with a marker, and localiza fills
// that marker with the search, status filter and sort order each time the list is loaded. The
// choice methods translate between the words on screen and the one-letter codes in the row, using
// lists that must run in parallel. The ICMS help text at the end is independent of the screen.
Definicao definicaoCFOP()
{
    Definicao d;
    d.caption = QStringLiteral("CFOP");
    d.componente = QStringLiteral("frmCFOP");
    d.tabela = QStringLiteral("CFOP");
    d.chave = Chave::Digitada;
    d.modelo = QStringLiteral("select * from CFOP /*where*/");
    // The position of a column here is the value of idx: localiza relies on 1 being DESCRICAO when
    // it picks the sort column.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 70},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Parte, 800}};
    d.perguntaAoCancelar = QStringLiteral("Deseja sair sem salvar as alterações?");
    return d;
}

// The one-letter code of a choice: its first letter ("SAÍDA" is "S", "FORA DO ESTADO" is "E").
QString codigoDe(const QStringList &escolhas, const QStringList &codigos, const QString &escolha)
{
    // Both lists must have the same length and order, since the position found in one is read in
    // the other. A choice that is not listed gives an empty code.
    const qsizetype i = escolhas.indexOf(escolha);
    return i < 0 ? QString() : codigos.at(i);
}

} // namespace

TfrmCFOP::TfrmCFOP(core::TDados &dados) : detail::ConsultaCFOP(dados.Conexao), Cadastro(dados, qryCFOP, definicaoCFOP())
{
    qryCFOP.setUpdateTable(QStringLiteral("CFOP"));
}

void TfrmCFOP::FormCreate()
{
    // The menu item has set the menu key already.
    Cadastro::FormCreate();
    // Set after the base call so that these two values stand whatever it has assigned.
    bbNovoVisivel = false;
    btnImpHabilitado = false;
}

void TfrmCFOP::FormShow()
{
    // The page and the column are set before localiza, which reads idx to build the filter and the
    // order.
    pagina = Lista;
    idx = 0;
    localiza();
}

// Builds the whole tail of the statement. With no text, the active tab and ascending order by code
// it is "where CODIGO > 0 and ATIVO = :ativo order by CODIGO asc". The clause above has already
// opened the where, so each later condition joins with "and".
void TfrmCFOP::localiza()
{
    const QString t = edtLoc.trimmed();
    // Code 0 is no operation: it never lists.
    db::Clause clausula = t.isEmpty() ? db::Clause(" where CODIGO > 0") : filtro(idx, t) + db::Clause(" and CODIGO > 0");
    if (situacao == Ativos || situacao == Inativos)
        clausula += db::Clause(QStringLiteral(" and ATIVO = :ativo"),
                               {{QStringLiteral("ativo"), situacao == Ativos ? QStringLiteral("S") : QStringLiteral("N")}});
    clausula += db::Clause(QStringLiteral(" order by ") + (idx == 1 ? QStringLiteral("DESCRICAO") : QStringLiteral("CODIGO"))
                           + QLatin1Char(' ') + vOrdem.trimmed());
    db::applyTemplate(qryCFOP, definicao().modelo, {{QStringLiteral("where"), clausula}});
    qryCFOP.open();
    qryCFOP.first();
}

void TfrmCFOP::escolheTipo(const QString &escolha)
{
    // The codes are given in the order of tipos(); reordering one list alone would store the wrong
    // letter.
    campo(qryCFOP, "TIPO").setAsString(codigoDe(tipos(), {QStringLiteral("E"), QStringLiteral("S")}, escolha));
}

void TfrmCFOP::escolheOperacao(const QString &escolha)
{
    // "E" here means outside the state, while in TIPO the same letter means ENTRADA, so the two
    // code lists cannot be shared.
    campo(qryCFOP, "OPERACAO").setAsString(codigoDe(operacoes(), {QStringLiteral("I"), QStringLiteral("E")}, escolha));
}

QString TfrmCFOP::tipoEscolhido()
{
    // A code other than the two known letters gives an empty text, so no choice is shown for it.
    const QString t = campo(qryCFOP, "TIPO").asString();
    return t == QLatin1String("E") ? tipos().at(0) : t == QLatin1String("S") ? tipos().at(1) : QString();
}

QString TfrmCFOP::operacaoEscolhida()
{
    const QString o = campo(qryCFOP, "OPERACAO").asString();
    return o == QLatin1String("I") ? operacoes().at(0) : o == QLatin1String("E") ? operacoes().at(1) : QString();
}

QString textoInformacoesICMS()
{
    // The official tables as they stand now: origin 8 and situation 61 included, and origin 3
    // bounded at 40 % of imported content (and not above 70 %).
    static const char *const linhas[] = {
        "TABELA A",
        "",
        "0 - Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8;",
        "1 - Estrangeira - Importação direta, exceto a indicada no código 6;",
        "2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7;",
        "3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior ou igual a 70%;",
        "4 - Nacional, cuja produção tenha sido feita em conformidade com os Processos Produtivos Básicos, de que ",
        "tratam o Decreto-Lei nº 288/67, e as Leis ",
        "nºs 8.248/91, 8.387/91, 10.176/01 e 11.484/ 07;",
        "5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40% (quarenta por cento);",
        "6 - Estrangeira - Importação direta, sem similar nacional, constante em lista de Resolução CAMEX;",
        "7 - Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista de Resolução CAMEX;",
        "8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70% (setenta por cento).",
        "",
        "TABELA B",
        "",
        "00 - tributada integralmente",
        "10 - tributada e com cobrança do ICMS por substituição tributária",
        "20 - com redução de base de cálculo",
        "30 - isenta ou não tributada e com cobrança do ICMS por substituição tributária",
        "40 - isenta",
        "41 - não tributada",
        "50 - com suspensão",
        "51 - com diferimento",
        "60 - ICMS cobrado anteriormente por substituição tributária",
        "61 - tributação monofásica sobre combustíveis cobrada anteriormente",
        "70 - com redução da base de cálculo e cobrança do ICMS por substituição tributária",
        "90 - outras",
    };
    QStringList texto;
    // The entries hold accented letters and are decoded as UTF-8. An empty entry becomes a blank
    // line, and item 4 spans three entries, hence three lines.
    for (const char *l : linhas)
        texto << QString::fromUtf8(l);
    return texto.join(QLatin1Char('\n'));
}

} // namespace registry

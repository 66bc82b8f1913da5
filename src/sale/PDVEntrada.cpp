// Item entry of the sale screen: how the product field is read, which lookup runs, the price of a
// product, the quantity, price and total fields, the checkout scale, variants, serial numbers and
// the quick-cashier mode.
#include "sale/PDV.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/FormatDecimal.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Gtin.h"


namespace sale {

using base::Currency;

namespace {

QString s(const char *t) { return QString::fromLatin1(t); }

// Accepts only the ASCII digits 0 to 9. An empty text is false, so an empty entry takes the
// description path and not the code lookup.
bool soDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Position of the first '*' in the trimmed text plus 1 (1 when there is none), as the entry
// counts it; the search term is the text from there on.
int posicaoBusca(const QString &T)
{
    // In "3*ABC" the '*' is at index 1, which gives position 3, and termoBusca takes "ABC" from
    // there. Only the first '*' separates: "2*3*X" leaves "3*X" as the term.
    const int i = T.trimmed().indexOf(QLatin1Char('*'));
    return i < 0 ? 1 : i + 2;
}

QString termoBusca(const QString &T)
{
    return T.trimmed().mid(posicaoBusca(T) - 1).trimmed();
}

} // namespace

void TFrmPDV::abrePesquisa(const QString &condicao, const QVariantMap &params, int primeiraPagina)
{
    // The lookups of this screen all pass through here. The template must be applied first,
    // because EMP is a parameter of the statement it produces. The values travel as parameters
    // apart from the condition's text, and the query ends on its first row, which the callers take
    // as the product found.
    db::applyTemplate(qryPesqProd, vSql, {{QStringLiteral("where"), db::Clause(condicao, params)}});
    qryPesqProd.setFirstPage(primeiraPagina);
    // The products of the open sale's company; with no sale open nothing is found.
    const int venda = vendaAtual();
    if (venda > 0)
        qryPesqProd.paramByName(QStringLiteral("EMP")).setAsInteger(qryVenda.fieldByName(QStringLiteral("FKEMPRESA")).asInteger());
    else
        qryPesqProd.paramByName(QStringLiteral("EMP")).setValue(QVariant());
    qryPesqProd.open();
    qryPesqProd.first();
}

void TFrmPDV::BuscaNumerico(const QString &termo, const QString &T)
{
    const QString prefixo = campoParametro("PREFIXO_BALANCA");
    // A term counts as a scale label only if a prefix is configured, the raw text begins with it,
    // there are at least 13 digits and no '*' was typed. With prefix 2, "2001234005005" is a
    // label, while "2*2001234005005" is looked up as a barcode with a quantity.
    if (prefixo.isEmpty() || !T.startsWith(prefixo) || termo.length() < 13 || T.contains(QLatin1Char('*')))
        BuscaCodigoBarra(termo);
    else
        BuscaEtiquetaBalanca(termo);
}

void TFrmPDV::BuscaCodigoBarra(const QString &termo)
{
    // The exact barcode first (the column is indexed); a product code only when the whole term
    // is that code, so a long barcode never finds the product whose code is its first digits.
    abrePesquisa(QStringLiteral(" AND (PRO.CODBARRA=:BARRA) ORDER BY PRO.CODBARRA"), {{QStringLiteral("BARRA"), termo.left(14)}});
    if (!qryPesqProd.isEmpty())
        return;
    bool ok = false;
    // The conversion fails beyond the int range, so a 13-digit barcode such as 7891234567895 stops
    // here and leaves the empty result of the first search. A short term such as 000123 is tried
    // as product code 123.
    const int codigo = termo.toInt(&ok);
    if (ok && codigo > 0)
        abrePesquisa(QStringLiteral(" AND (PRO.CODIGO=:CODIGO) ORDER BY PRO.CODBARRA"), {{QStringLiteral("CODIGO"), codigo}});
}

void TFrmPDV::BuscaEtiquetaBalanca(const QString &termo)
{
    // A misread label (its EAN-13 check digit wrong) finds nothing rather than another weight.
    const bool digitoOk = termo.size() >= 13 && termo.at(12).isDigit() &&
                          fiscalutil::gtinDigito(termo.left(12)) == termo.at(12).digitValue();
    if (!digitoOk) {
        // A condition that is never true still opens the query, so the product of an earlier
        // lookup does not remain current and get sold for the bad label.
        abrePesquisa(QStringLiteral(" AND (1=0)"), {});
        return;
    }
    // The first seven digits identify the product: "2001234005005" searches for 2001234. The next
    // five, 00500, are the weight or value that ExibeProduto reads, and the last is the check
    // digit tested above.
    abrePesquisa(QStringLiteral(" AND (PRO.PREFIXO_BALANCA=:PREFIXO) ORDER BY PRO.PREFIXO_BALANCA"),
                 {{QStringLiteral("PREFIXO"), termo.left(7)}});
}

void TFrmPDV::BuscaDescricao(const QString &termo)
{
    const bool porParte = campoEmpresa("PESQUISA_POR_PARTE") == QLatin1String("S");
    // For the term ARR the pattern is "%ARR%" when the company searches by part and "ARR%"
    // otherwise.
    const QString padrao = porParte ? QLatin1Char('%') + termo + QLatin1Char('%') : termo + QLatin1Char('%');
    // A beginning is sought on the description's index; a search anywhere in it reads the whole
    // list. Either may match most products (one letter): the first page shows at once, the rest
    // when the list is scrolled to it.
    const db::Clause filtro = db::Clause(QStringLiteral(" AND ")) + db::likeOnIndex(QStringLiteral("PRO.DESCRICAO"), QStringLiteral("DESCRICAO"), padrao) +
                              db::Clause(QStringLiteral(" ORDER BY DESCRICAO"));
    abrePesquisa(filtro.text, filtro.params, db::kFirstPageRows);
    if (!qryPesqProd.isEmpty()) {
        // The order matters: TravaPreco reads the quick-cashier flag that VerificaCaixaRapido sets
        // for the product found. ExibeProduto gets the whole field and not the term, so that a
        // typed quantity such as "3*" counts in the total.
        VerificaCaixaRapido();
        ExibeProduto(pagina().produto);
        TravaPreco();
    }
}

// Fills quantity, price and total for the current product in one of three ways: from a scale
// label, from a quantity typed before '*', or from the quantity already in the field. T is the
// entry as typed, passed separately because CompletaDescricao may have replaced the field's text
// by the description.
void TFrmPDV::ExibeProduto(const QString &T)
{
    if (!produtoAtual())
        return;
    CamposPagina &p = pagina();
    const bool balcao = paginaAtiva == Pagina::PDV;
    Currency P = qryPesqProd.fieldByName(QStringLiteral("VIRTUAL_PRECO")).asCurrency();
    // The counter page rounds the product of price and quantity with RoundABNTProduto; the other
    // pages multiply plainly and leave the rounding to the formatting. The field exits and
    // ExibePrecoGrade make the same distinction, so a change here must be made there too.
    const auto total = [balcao](const Currency &preco, const Currency &q) {
        return balcao ? base::RoundABNTProduto(preco, q) : preco * q;
    };
    const QString prefixoParam = campoParametro("PREFIXO_BALANCA");
    const bool chaveBalanca = !campoProduto("PREFIXO_BALANCA").trimmed().isEmpty() && !prefixoParam.isEmpty() &&
                              T.startsWith(prefixoParam);
    if (chaveBalanca && !T.contains(QLatin1Char('*'))) {
        const int modelo = campoParametro("MODELO_BALANCA").toInt();
        const QString campo = T.mid(7, 5);
        // These models carry a quantity in the five digits. "00500" is 500 for a product sold by
        // UN or PC, and 0.500 for other units, where the digits are thousandths. Both are cut to
        // three decimals, not rounded.
        if (modelo == 1 || modelo == 2 || modelo == 4) {
            const Currency w = TItensVenda::numero(campo, Currency::fromUnits(1));
            const QString un = campoProduto("UNIDADE").trimmed().toUpper();
            const Currency q = un == QLatin1String("UN") || un == QLatin1String("PC") ? core::TDados::Truncar(w, 3)
                                                                                       : core::TDados::Truncar(w / Currency::fromUnits(1000), 3);
            p.preco = base::formatFixed(P, 2);
            p.total = base::formatFixed(base::RoundABNTProduto(P, q), 2);
            p.qtd = base::formatFixed(q, 3);
        } else if (modelo == 3) {
            // This model carries the amount to pay in hundredths, and the quantity is worked back
            // from it: "01250" is 12.50, which at a price of 5.00 gives 2.5. A price of zero would
            // divide by zero, so the quantity is then 1. The total shown is the label's own, not
            // price times rounded quantity.
            const Currency v = base::RoundABNT(TItensVenda::numero(campo, Currency()) / Currency::fromUnits(100), 2);
            const Currency q = P > Currency() ? v / P : Currency::fromUnits(1);
            p.preco = base::formatFixed(P, 2);
            p.total = base::formatFloat(QStringLiteral("#,##0.####"), v);
            p.qtd = base::formatFloat(QStringLiteral("#,##0.####"), q.round(3));
        }
        return;
    }
    const QString prefixo = TItensVenda::prefixoQtd(T);
    if (!prefixo.isEmpty()) {
        try {
            p.qtd = prefixo;
            const Currency q = TItensVenda::numero(prefixo, Currency::fromUnits(1));
            // A label without '*' has already returned above, so a scale key gets here only with a
            // typed quantity. The chosen variant's price replaces the product's when it is above
            // zero; otherwise the product's price stands.
            if (chaveBalanca && campoProduto("GRADE") == QLatin1String("S") && FGrade > 0) {
                db::Query g(m_dados.Conexao);
                g.setSql(QStringLiteral("select PRECO from PRODUTO_GRADE where CODIGO=:C"));
                g.paramByName(QStringLiteral("C")).setAsInteger(FGrade);
                g.open();
                if (!g.isEmpty() && g.field(0).asCurrency() > Currency())
                    P = g.field(0).asCurrency();
            }
            p.preco = base::formatFixed(P, 2);
            p.total = base::formatFixed(total(P, q), 2);
        } catch (const base::Error &) {
            ui::dialogs().error(QStringLiteral("Não foi possível Selecionar Produto!"));
        }
        return;
    }
    // Without label or prefix the quantity in the field is kept. It may be the weight
    // DAZuBAL1LePeso put there, which is why enterProduto reads the scale before calling this
    // method.
    const Currency q = p.quantidade();
    p.preco = base::formatFixed(P, 2);
    p.total = base::formatFixed(total(P, q), 2);
}

void TFrmPDV::CompletaDescricao(const QString &T)
{
    if (T.trimmed().isEmpty() || ehCaixaRapido == QLatin1String("S") || !produtoAtual())
        return;
    const int i = T.indexOf(QLatin1Char('*'));
    // The flag keeps EdtProdutoPChange on the restaurant and delivery pages from searching again
    // for the text set here. What stands up to the '*' is kept: "3*ARR" with ARROZ found becomes
    // "3*ARROZ", so the quantity is not lost.
    PesquisaProduto = false;
    pagina().produto = (i >= 0 ? T.left(i + 1) : QString()) + campoProduto("DESCRICAO");
    PesquisaProduto = true;
}

void TFrmPDV::VerificaCaixaRapido()
{
    if (campoEmpresa("CAIXA_RAPIDO") != QLatin1String("S") || !produtoAtual())
        return;
    // A product with a variable price leaves quick mode, because the cashier must type its price
    // before the item goes in. With the company's quick cashier off, the method returns earlier
    // and the flag keeps its value.
    if (campoProduto("PRECO_VARIAVEL") != QLatin1String("S")) {
        ehCaixaRapido = QStringLiteral("S");
    } else {
        ehCaixaRapido = QStringLiteral("N");
        paginas[size_t(Pagina::PDV)].precoSomenteLeitura = false;
    }
}

void TFrmPDV::ConfiguraEdicao()
{
    const bool bloqueiaPreco = campoEmpresa("BLOQUEAR_PRECO") == QLatin1String("S");
    for (CamposPagina &p : paginas) {
        p.qtdSomenteLeitura = false;
        p.precoSomenteLeitura = ehCaixaRapido == QLatin1String("N") ? false : bloqueiaPreco;
    }
}

void TFrmPDV::TravaPreco()
{
    if (campoEmpresa("CAIXA_RAPIDO") != QLatin1String("S"))
        return;
    CamposPagina &p = pagina();
    // This is the state with no usable product. When one is current and the field has text, the
    // lines below replace it: a variable price is always editable, a fixed one follows the
    // company's lock.
    p.precoSomenteLeitura = ehCaixaRapido != QLatin1String("N");
    if (produtoAtual() && !campoProduto("CODIGO").isEmpty() && !p.produto.trimmed().isEmpty()) {
        if (campoProduto("PRECO_VARIAVEL") != QLatin1String("S"))
            p.precoSomenteLeitura = campoEmpresa("BLOQUEAR_PRECO") == QLatin1String("S");
        else
            p.precoSomenteLeitura = false;
    }
}

bool TFrmPDV::EdtProdutoPKeyPress(QChar tecla)
{
    const QString T = pagina().produto;
    // Both values are refreshed on each key, before Enter is tested, because enterProduto decides
    // by vPesquisa which lookup to run. A result of true means the key has been dealt with and
    // must not reach the field.
    vPosicao = posicaoBusca(T);
    vPesquisa = termoBusca(T);
    // Once the text begins with '*' the field takes no typed key (Del still edits it).
    if (T.startsWith(QLatin1Char('*')))
        return true;
    if (tecla != QLatin1Char('\r'))
        return false;
    enterProduto();
    notifica();
    return true;
}

void TFrmPDV::enterProduto()
{
    CamposPagina &p = pagina();
    const QString T = p.produto;
    // A variant or serial belongs to the entry it was picked for.
    FGrade = 0;
    vSerie = QStringLiteral("0");
    p.buscaVisivel = false;
    // Digits are looked up now. For other text no search runs here: the product is the one
    // EdtProdutoPChange found during typing or the user chose in the list, and just its
    // description is completed.
    if (soDigitos(vPesquisa))
        BuscaNumerico(vPesquisa, T);
    else
        CompletaDescricao(T);
    const auto limpaRapido = [this, &p] {
        if (ehCaixaRapido == QLatin1String("S") && campoProduto("GRADE") != QLatin1String("S")) {
            p.produto.clear();
            p.obs.clear();
        }
    };
    if (!produtoAtual()) {
        if (FormMensagem)
            FormMensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO"));
        p.produto.clear();
        foco = nomeCampoProduto();
        limpaRapido();
        return;
    }
    // The weight comes before the display so that the total is computed with it.
    LePesoBalanca();
    ExibeProduto(T);
    // Enter on an empty field, with a product still current from an earlier lookup, means the sale
    // is done: the fields go back to their starting values and the closing is requested. No item
    // is inserted.
    if (T.trimmed().isEmpty()) {
        p.qtd = QStringLiteral("1");
        p.preco = QStringLiteral("0,00");
        p.total = QStringLiteral("0,00");
        if (finalizaVenda)
            finalizaVenda();
        return;
    }
    // This must precede the branches below, since they depend on the quick-cashier flag for this
    // very product.
    VerificaCaixaRapido();
    const bool balcao = paginaAtiva == Pagina::PDV;
    if (ehCaixaRapido != QLatin1String("S")) {
        if (balcao) {
            SelecionaGrade();
            if (PedeSerial())
                foco = nomeCampoQtd();
        } else {
            foco = nomeCampoObs();
        }
    } else if (campoProduto("GRADE") == QLatin1String("S")) {
        // In quick mode SelecionaGrade inserts the item itself, as PedeSerial does in the next
        // branch. Calling LancaItem after either would insert it twice.
        SelecionaGrade();
    } else if (campoProduto("SERIAL") == QLatin1String("S")) {
        if (balcao)
            PedeSerial();
    } else {
        LePesoBalanca();
        TravaPreco();
        LancaItem(T, balcao ? QString() : p.obs, p.valorUnitario(), p.quantidade());
    }
    limpaRapido();
}

void TFrmPDV::EdtProdutoPChange(const QString &texto)
{
    CamposPagina &p = pagina();
    p.produto = texto;
    p.buscaVisivel = false;
    if (paginaAtiva == Pagina::PDV) {
        const QString termo = termoBusca(texto);
        // A text of digits alone waits for Enter, so a barcode being read does not start a
        // description search for each digit. An entry such as "3*" has no term yet and does not
        // search either.
        if (!texto.trimmed().isEmpty() && !soDigitos(texto.trimmed()) && !termo.isEmpty()) {
            p.buscaVisivel = true;
            BuscaDescricao(termo);
        }
    } else {
        // A quantity left from the previous entry must not carry over to a new one; with '*' in
        // the text, the typed quantity will be used instead.
        if (!texto.contains(QLatin1Char('*')))
            p.qtd = QStringLiteral("1");
        if (paginaAtiva == Pagina::Delivery)
            visivel[s("DBGridClie")] = false;
        if (PesquisaProduto && !texto.isEmpty()) {
            vPosicao = posicaoBusca(texto);
            vPesquisa = termoBusca(texto);
            p.buscaVisivel = true;
            if (!soDigitos(vPesquisa))
                BuscaDescricao(vPesquisa);
        }
    }
    notifica();
}

void TFrmPDV::EdtProdutoPKeyDown(int tecla)
{
    CamposPagina &p = pagina();
    const bool subir = tecla == Qt::Key_Up;
    // With the search list open the arrows move through the products found and refresh the price
    // shown; otherwise they move through the sale's items. A key other than Up counts as Down.
    if (p.buscaVisivel && produtoAtual()) {
        subir ? qryPesqProd.prior() : qryPesqProd.next();
        ExibeProduto(p.produto);
        foco = nomeCampoProduto();
    } else if (qryItem.active()) {
        subir ? qryItem.prior() : qryItem.next();
    }
}

void TFrmPDV::DBGridBuscaPDblClick()
{
    if (!produtoAtual())
        return;
    CamposPagina &p = pagina();
    const int i = p.produto.indexOf(QLatin1Char('*'));
    const QString texto = (i >= 0 ? p.produto.left(i + 1) : QString()) + campoProduto("DESCRICAO");
    // The row is remembered and set again once the text is in place, so the product clicked is
    // still current when VerificaCaixaRapido reads it.
    const int linha = qryPesqProd.recNo();
    PesquisaProduto = false;
    p.produto = texto;
    p.buscaVisivel = false;
    PesquisaProduto = true;
    qryPesqProd.setRecNo(linha);
    foco = nomeCampoProduto();
    VerificaCaixaRapido();
    notifica();
}

void TFrmPDV::obsEnter()
{
    foco = nomeCampoQtd();
    notifica();
}

void TFrmPDV::edtQtdPEnter()
{
    // Quick mode inserts the item from the product field, so the quantity field hands the focus
    // straight back.
    if (ehCaixaRapido == QLatin1String("S")) {
        foco = nomeCampoProduto();
        notifica();
    }
}

bool TFrmPDV::edtQtdPKeyPress(QChar tecla)
{
    const bool passa = tecla == QLatin1Char('\b') || tecla == QLatin1Char('\t') || tecla == QLatin1Char('\r') ||
                       tecla == QChar(0x1B) || tecla == QLatin1Char(',') || tecla.isDigit();
    if (!passa)
        return true;
    // On the restaurant page Enter moves on to the price only while the panel is enabled. It is
    // consumed in either case, as the return below shows.
    if (tecla == QLatin1Char('\r') && (paginaAtiva != Pagina::Restaurante || pagina().painelHabilitado)) {
        foco = nomeCampoPreco();
        notifica();
    }
    return tecla == QLatin1Char('\r');
}

void TFrmPDV::edtQtdPExit()
{
    CamposPagina &p = pagina();
    const Currency preco = p.valorUnitario();
    const Currency q = p.quantidade();
    p.total = base::formatFixed(paginaAtiva == Pagina::PDV ? base::RoundABNTProduto(preco, q) : preco * q, 2);
    notifica();
}

bool TFrmPDV::edtPrecoPKeyPress(QChar tecla)
{
    const bool passa = tecla == QLatin1Char('\b') || tecla == QLatin1Char('\t') || tecla == QLatin1Char('\r') ||
                       tecla == QChar(0x1B) || tecla == QLatin1Char(',') || tecla == QLatin1Char('.') || tecla.isDigit();
    if (!passa)
        return true;
    if (tecla == QLatin1Char('\r')) {
        // Leaving the field for the product field is what inserts the item.
        if (qryPesqProd.active())
            qryPesqProd.refresh();
        foco = nomeCampoProduto();
        notifica();
        return true;
    }
    return false;
}

void TFrmPDV::edtPrecoPExit()
{
    CamposPagina &p = pagina();
    const QString prefixo = campoParametro("PREFIXO_BALANCA");
    const bool etiqueta = !prefixo.isEmpty() && p.produto.startsWith(prefixo);
    // On the delivery page a scale label keeps the total ExibeProduto took from it; recomputing
    // from the rounded quantity could differ by cents. The other cases follow what was typed in
    // price and quantity.
    if (paginaAtiva != Pagina::Delivery || !etiqueta) {
        const Currency preco = p.valorUnitario();
        const Currency q = p.quantidade();
        p.total = base::formatFixed(paginaAtiva == Pagina::PDV ? base::RoundABNTProduto(preco, q) : preco * q, 2);
    }
    foco = nomeCampoProduto();
    LancaItem(p.produto, paginaAtiva == Pagina::PDV ? QString() : p.obs, p.valorUnitario(),
              p.quantidade());
    notifica();
}

void TFrmPDV::ConfiguraBalanca()
{
    if (campoTerminal("LER_PESO") != QLatin1String("S"))
        return;
    try {
        // An active scale is closed first, since the port and settings below are meant for a fresh
        // opening. All of them are set before Ativar, and a failure is reported without stopping
        // the sale.
        if (DAZuBAL1.Ativo())
            DAZuBAL1.Desativar();
        const QString porta = campoTerminal("BALANCA_PORTA").trimmed();
        if (porta.isEmpty())
            throw base::Error(QStringLiteral("A porta da balança não foi configurada."));
        if (m_dados.qryTerminal.fieldByName(QStringLiteral("BALANCA_MARCA")).isNull())
            throw base::Error(QStringLiteral("Modelo da balança não configurado."));
        const auto inteiro = [this](const char *c, int padrao) {
            bool ok = false;
            const int v = campoTerminal(c).trimmed().toInt(&ok);
            return ok ? v : padrao;
        };
        DAZuBAL1.setModelo(devices::scaleModelFromPosition(inteiro("BALANCA_MARCA", 0)));
        devices::SerialSettings &serial = DAZuBAL1.Device();
        const int handshake = inteiro("BALANCA_HANDSHAKING", 0);
        // The stored number is checked against the range before the cast, so an odd value in the
        // terminal's row falls back to no handshake. Parity and stop bits are treated the same
        // way.
        serial.handshake = handshake >= 0 && handshake <= 3 ? devices::SerialHandshake(handshake) : devices::SerialHandshake::nenhum;
        const int paridade = inteiro("BALANCA_PARIDADE", 0);
        serial.parity = paridade >= 0 && paridade <= 4 ? devices::SerialParity(paridade) : devices::SerialParity::none;
        const int stop = inteiro("BALANCA_STOPBITS", 0);
        serial.stopBits = stop >= 0 && stop <= 2 ? devices::SerialStopBits(stop) : devices::SerialStopBits::s1;
        serial.dataBits = inteiro("BALANCA_DATABITS", 5);
        serial.baud = inteiro("BALANCA_VELOCIDADE", 9600);
        DAZuBAL1.setPorta(porta);
        DAZuBAL1.Ativar();
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao configurar a balança:\r\n") + e.message(), QStringLiteral("Erro"));
    }
}

void TFrmPDV::LePesoBalanca()
{
    if (!produtoAtual() || campoProduto("PRODUTO_PESADO") != QLatin1String("S") || campoTerminal("LER_PESO") != QLatin1String("S"))
        return;
    if (!DAZuBAL1.Ativo()) {
        ui::dialogs().warning(QStringLiteral("A balança não está conectada ou está desligada. Verifique a conexão."),
                              QStringLiteral("Aviso"));
        return;
    }
    try {
        // No weight is returned here: DAZuBAL1LePeso receives it and writes the quantity field.
        // After an error that field keeps its earlier value.
        DAZuBAL1.LePeso(tempoLeituraBalanca);
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao ler peso da balança:\r\n") + e.message(), QStringLiteral("Erro"));
    }
}

void TFrmPDV::DAZuBAL1LePeso(double peso)
{
    if (peso > 0) {
        pagina().qtd = base::formatFixed(Currency::fromDouble(peso), 4);
        return;
    }
    // A reading that is not positive is a status code and not a weight, so the quantity is left
    // alone and the code picks the message. Codes not listed here pass silently.
    switch (int(DAZuBAL1.UltimoPesoLido())) {
    case 0: ui::dialogs().error(QStringLiteral("TimeOut !\r\nColoque o produto sobre a Balança!")); break;
    case -1: ui::dialogs().error(QStringLiteral("Peso Instavel ! \r\nTente Nova Leitura")); break;
    case -2: ui::dialogs().error(QStringLiteral("Peso Negativo !")); break;
    case -10: ui::dialogs().error(QStringLiteral("Sobrepeso !")); break;
    default: break;
    }
}

void TFrmPDV::SelecionaGrade()
{
    if (!produtoAtual() || campoProduto("GRADE") != QLatin1String("S"))
        return;
    CamposPagina &p = pagina();
    FGrade = -1;
    // Without a chooser the result is 0, which is handled below like a choice that was abandoned.
    FGrade = escolheGrade ? escolheGrade(qryPesqProd.fieldByName(QStringLiteral("CODIGO")).asInteger()) : 0;
    if (FGrade <= 0) {
        // A product sold by variant is never sold without one: the entry ends here.
        FGrade = 0;
        p.produto.clear();
        foco = nomeCampoProduto();
        return;
    }
    ExibePrecoGrade(p.quantidade());
    // On the counter page outside quick mode the item waits for the quantity and price fields, and
    // edtPrecoPExit inserts it. In the other cases it goes in at once, with the variant's price
    // set just above.
    if ((ehCaixaRapido == QLatin1String("S") && paginaAtiva == Pagina::PDV) || paginaAtiva != Pagina::PDV)
        LancaItem(p.produto, paginaAtiva == Pagina::PDV ? QString() : p.obs, p.valorUnitario(),
                  p.quantidade());
}

void TFrmPDV::ExibePrecoGrade(const Currency &qtd)
{
    db::Query g(m_dados.Conexao);
    g.setSql(QStringLiteral("select PRECO from PRODUTO_GRADE where CODIGO=:C"));
    g.paramByName(QStringLiteral("C")).setAsInteger(FGrade);
    g.open();
    // A variant without a row or with a price of zero keeps the product's price already in the
    // field.
    if (g.isEmpty() || !(g.field(0).asCurrency() > Currency()))
        return;
    const Currency preco = g.field(0).asCurrency();
    CamposPagina &p = pagina();
    p.preco = base::formatFixed(preco, 2);
    p.total = base::formatFixed(paginaAtiva == Pagina::PDV ? base::RoundABNTProduto(preco, qtd) : preco * qtd, 2);
}

// True means the entry may go on, which includes products that need no serial; false means the
// question was left or the number was not found. vSerie holds the code of the serial's row, not
// the number typed, and "0" stands for none.
bool TFrmPDV::PedeSerial()
{
    vSerie = QStringLiteral("0");
    if (!produtoAtual() || campoProduto("SERIAL") != QLatin1String("S"))
        return true;
    const std::optional<QString> digitado = pedeSerial ? pedeSerial() : std::nullopt;
    if (!digitado)
        return false;
    const int codigo = BuscaSerial(qryPesqProd.fieldByName(QStringLiteral("CODIGO")).asInteger(), *digitado);
    if (codigo == 0) {
        ui::dialogs().error(QStringLiteral("Serial não foi encontrado!"));
        return false;
    }
    vSerie = QString::number(codigo);
    if (ehCaixaRapido == QLatin1String("S")) {
        CamposPagina &p = pagina();
        LancaItem(p.produto, QString(), p.valorUnitario(), p.quantidade());
    }
    return true;
}

int TFrmPDV::BuscaSerial(int produto, const QString &serial)
{
    db::Query q(m_dados.Conexao);
    // The product is part of the search because two products may carry the same serial number. The
    // result 0 means not found, and PedeSerial relies on that.
    q.setSql(QStringLiteral("select CODIGO from PRODUTO_SERIAL where ID_PRODUTO=:P and NUMERO_SERIE=:S"));
    q.paramByName(QStringLiteral("P")).setAsInteger(produto);
    q.paramByName(QStringLiteral("S")).setAsString(serial.trimmed());
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInteger();
}

} // namespace sale

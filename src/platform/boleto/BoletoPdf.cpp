// The slip layout on the report engine: the payer's receipt and the compensation slip with the
// digitable line and the Interleaved 2 of 5 barcode; one slip per page, or three per page as a
// carnê. And the mail that carries the PDF.
#include "platform/boleto/Cobranca.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/boleto/Banco.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

namespace boleto {
namespace {

// The columns of the data set, one row per slip. `relatorio` appends its values by position, so
// the order here and there must stay the same; a value moved in only one place would print in the
// wrong box. The names are also spelled out in the template's expressions.
const QStringList kCampos{
    "BANCO", "LOGO", "BANCO_NOME", "LINHA", "CODIGO", "LOCAL_PAGAMENTO", "VENCIMENTO", "BENEFICIARIO", "AGENCIA_CODIGO",
    "DATA_DOCUMENTO", "NUMERO_DOCUMENTO", "ESPECIE_DOC", "ACEITE", "DATA_PROCESSAMENTO", "NOSSO_NUMERO", "CARTEIRA",
    "ESPECIE_MOEDA", "VALOR", "DESCONTO", "MORA", "INSTRUCOES", "PAGADOR", "PAGADOR_ENDERECO", "LOGO_EMPRESA",
    "DETALHAMENTO", "VERSO_PAGADOR", "VERSO_ENDERECO", "VERSO_BENEFICIARIO"};

// Makes text fit for an XML attribute. Line breaks become character references because an XML
// parser turns a raw line break in an attribute into a space. They are put in after the HTML
// escaping, or their ampersands would be escaped again.
QString escape(const QString &s)
{
    return s.toHtmlEscaped().replace(u'"', QLatin1String("&#34;")).replace(u'\n', QLatin1String("&#13;&#10;"));
}

// A date that is not set becomes empty text, so its box prints blank.
QString data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// Zero also prints as blank. That leaves the discount and interest boxes empty on a plain slip,
// and the document value too when the title has none.
QString dinheiro(const base::Currency &v) { return v.isZero() ? QString() : base::formatMoney(v); }

// The template, written by code: positions in the engine's units (96 per inch) from the band's top.
class Modelo {
public:
    // Draws a framed box with a tiny label at the top and, when `campo` is given, the column's
    // value from 8 units lower. The height must therefore exceed 8 for the value to have room. An
    // empty `campo` leaves a labelled box with nothing in it.
    void caixa(double x, double y, double w, double h, const QString &rotulo, const QString &campo, bool direita = false,
               double tamanho = 8, bool negrito = false)
    {
        m_xml += QStringLiteral("<TfrxMemoView Left=\"%1\" Top=\"%2\" Width=\"%3\" Height=\"%4\" Frame.Typ=\"15\" Font.Size=\"5\" "
                                "Text=\"%5\"/>\n").arg(x).arg(y).arg(w).arg(h).arg(escape(rotulo));
        // The two flags change places: this method takes `direita` before `negrito`, while `texto`
        // takes `negrito` first. Both are bool, so the compiler would not notice a swap.
        if (!campo.isEmpty())
            texto(x, y + 8, w, h - 8, QStringLiteral("[frxDBBoleto.\"%1\"]").arg(campo), tamanho, negrito, direita);
    }
    void texto(double x, double y, double w, double h, const QString &t, double tamanho, bool negrito = false,
               bool direita = false)
    {
        // The text goes in with the last `arg` call, so a percent sign followed by a digit inside
        // it is not taken for a placeholder.
        m_xml += QStringLiteral("<TfrxMemoView Left=\"%1\" Top=\"%2\" Width=\"%3\" Height=\"%4\" Font.Size=\"%5\" Font.Style=\"%6\" "
                                "HAlign=\"%7\" Text=\"%8\"/>\n")
                     .arg(x).arg(y).arg(w).arg(h).arg(tamanho).arg(negrito ? 1 : 0)
                     .arg(direita ? QStringLiteral("haRight") : QStringLiteral("haLeft"), escape(t));
    }
    // An image from the file named in `campo` (nothing when it names none).
    void imagem(double x, double y, double w, double h, const QString &campo)
    {
        // The quotes around the column name are already written as references, and `campo` goes in
        // unescaped, so it must be a plain column name.
        m_xml += QStringLiteral("<TfrxPictureView Left=\"%1\" Top=\"%2\" Width=\"%3\" Height=\"%4\" KeepAspectRatio=\"True\" "
                                "FileLink=\"[frxDBBoleto.&#34;%5&#34;]\"/>\n").arg(x).arg(y).arg(w).arg(h).arg(campo);
    }
    void linhaTracejada(double y, double w)
    {
        m_xml += QStringLiteral("<TfrxLineView Left=\"0\" Top=\"%1\" Width=\"%2\" Height=\"0\" Frame.Typ=\"4\" Frame.Style=\"fsDash\"/>\n")
                     .arg(y).arg(w);
    }
    // Logo (or the bank's name when there is no logo file), the bank's number and, at the right, `direita`.
    void cabecalho(double y, double w, const QString &direita, double tamanhoDireita)
    {
        m_xml += QStringLiteral("<TfrxPictureView Left=\"0\" Top=\"%1\" Width=\"140\" Height=\"28\" KeepAspectRatio=\"True\" "
                                "FileLink=\"[frxDBBoleto.&#34;LOGO&#34;]\"/>\n").arg(y);
        // The name lies over the same area as the logo and prints only when the LOGO column is
        // empty. `relatorio` leaves that column empty when the file does not exist, so one of the
        // two shows, not both.
        texto(0, y + 6, 140, 22, QStringLiteral("[IIF(<frxDBBoleto.\"LOGO\"> = '', <frxDBBoleto.\"BANCO_NOME\">, '')]"), 9, true);
        m_xml += QStringLiteral("<TfrxMemoView Left=\"142\" Top=\"%1\" Width=\"60\" Height=\"28\" Frame.Typ=\"3\" Font.Size=\"13\" "
                                "Font.Style=\"1\" HAlign=\"haCenter\" Text=\"[frxDBBoleto.&#34;BANCO&#34;]\"/>\n").arg(y);
        // The right-hand text starts after the bank number's box, which ends at 202, and takes the
        // remaining width. The header is 28 high, and callers move down 30 after it.
        texto(206, y + 6, w - 206, 22, direita, tamanhoDireita, true, true);
    }
    // The compensation slip from `y`, `w` wide, rows `h` high: the fields FEBRABAN places, then the barcode.
    double ficha(double y, double w, double h, bool logoEmpresa = false)
    {
        const double d = w - 150; // right column
        cabecalho(y, w, QStringLiteral("[frxDBBoleto.\"LINHA\"]"), 11);
        y += 30;
        caixa(0, y, d, h, QStringLiteral("Local de pagamento"), QStringLiteral("LOCAL_PAGAMENTO"));
        caixa(d, y, 150, h, QStringLiteral("Vencimento"), QStringLiteral("VENCIMENTO"), true, 9, true);
        y += h;
        caixa(0, y, d, h, QStringLiteral("Beneficiário"), QStringLiteral("BENEFICIARIO"));
        caixa(d, y, 150, h, QStringLiteral("Agência / Código do Beneficiário"), QStringLiteral("AGENCIA_CODIGO"), true);
        y += h;
        // The left part is shared by five equal columns. At the full width of 190 mm, about 718
        // units, `d` is some 568 and each column near 114.
        const double c = d / 5;
        caixa(0, y, c, h, QStringLiteral("Data do documento"), QStringLiteral("DATA_DOCUMENTO"));
        caixa(c, y, c, h, QStringLiteral("Nº do documento"), QStringLiteral("NUMERO_DOCUMENTO"));
        caixa(2 * c, y, c, h, QStringLiteral("Espécie doc."), QStringLiteral("ESPECIE_DOC"));
        caixa(3 * c, y, c, h, QStringLiteral("Aceite"), QStringLiteral("ACEITE"));
        caixa(4 * c, y, c, h, QStringLiteral("Data do processamento"), QStringLiteral("DATA_PROCESSAMENTO"));
        caixa(d, y, 150, h, QStringLiteral("Nosso número"), QStringLiteral("NOSSO_NUMERO"), true);
        y += h;
        // Boxes without a column, such as this one, keep their place on the form but get no value
        // from the data set.
        caixa(0, y, c, h, QStringLiteral("Uso do banco"), {});
        caixa(c, y, c, h, QStringLiteral("Carteira"), QStringLiteral("CARTEIRA"));
        caixa(2 * c, y, c, h, QStringLiteral("Espécie"), QStringLiteral("ESPECIE_MOEDA"));
        caixa(3 * c, y, c, h, QStringLiteral("Quantidade"), {});
        caixa(4 * c, y, c, h, QStringLiteral("Valor"), {});
        caixa(d, y, 150, h, QStringLiteral("(=) Valor do documento"), QStringLiteral("VALOR"), true, 9, true);
        y += h;
        // The instructions box is five rows high to match the five amount boxes at its right, so
        // both sides end on the same line.
        caixa(0, y, d, 5 * h, QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"), QStringLiteral("INSTRUCOES"));
        // The logo is laid inside the right end of the instructions box. Long instruction lines
        // share that space, since the text box keeps its full width.
        if (logoEmpresa)
            imagem(d - 110, y + 10, 104, 5 * h - 14, QStringLiteral("LOGO_EMPRESA"));
        caixa(d, y, 150, h, QStringLiteral("(-) Desconto / Abatimento"), QStringLiteral("DESCONTO"), true);
        caixa(d, y + h, 150, h, QStringLiteral("(-) Outras deduções"), {});
        caixa(d, y + 2 * h, 150, h, QStringLiteral("(+) Mora / Multa"), QStringLiteral("MORA"), true);
        caixa(d, y + 3 * h, 150, h, QStringLiteral("(+) Outros acréscimos"), {});
        caixa(d, y + 4 * h, 150, h, QStringLiteral("(=) Valor cobrado"), {});
        y += 5 * h;
        caixa(0, y, w, 2 * h, QStringLiteral("Pagador"), {});
        // Name and address form one text of two lines, set inside the empty "Pagador" box just
        // drawn, 4 units from its sides and below its label.
        texto(4, y + 8, w - 8, 2 * h - 8, QStringLiteral("[frxDBBoleto.\"PAGADOR\"]\n[frxDBBoleto.\"PAGADOR_ENDERECO\"]"), 8);
        y += 2 * h + 4;
        texto(w - 200, y, 200, 10, QStringLiteral("Autenticação mecânica - Ficha de Compensação"), 6, false, true);
        // 103 mm by 13 mm, FEBRABAN's size for the slip's barcode, quiet zones included.
        m_xml += QStringLiteral("<TfrxBarCodeView Left=\"0\" Top=\"%1\" Width=\"%2\" Height=\"%3\" BarType=\"bcCode2_5_interleaved\" "
                                "ShowText=\"False\" Expression=\"&#60;frxDBBoleto.&#34;CODIGO&#34;&#62;\"/>\n")
                     .arg(y).arg(103 * report::kUnitsPerMm).arg(13 * report::kUnitsPerMm);
        return y + 13 * report::kUnitsPerMm;
    }
    // The payer's receipt above the cut: who, what, when and how much.
    double recibo(double y, double w)
    {
        const double h = 24;
        cabecalho(y, w, QStringLiteral("Recibo do Pagador"), 9);
        y += 30;
        caixa(0, y, w - 300, h, QStringLiteral("Beneficiário"), QStringLiteral("BENEFICIARIO"));
        caixa(w - 300, y, 150, h, QStringLiteral("Agência / Código do Beneficiário"), QStringLiteral("AGENCIA_CODIGO"));
        caixa(w - 150, y, 150, h, QStringLiteral("Vencimento"), QStringLiteral("VENCIMENTO"), true, 9, true);
        y += h;
        caixa(0, y, w - 300, h, QStringLiteral("Pagador"), QStringLiteral("PAGADOR"));
        caixa(w - 300, y, 150, h, QStringLiteral("Nosso número"), QStringLiteral("NOSSO_NUMERO"));
        caixa(w - 150, y, 150, h, QStringLiteral("(=) Valor do documento"), QStringLiteral("VALOR"), true, 9, true);
        y += h;
        caixa(0, y, w - 300, h, QStringLiteral("Nº do documento"), QStringLiteral("NUMERO_DOCUMENTO"));
        caixa(w - 300, y, 300, h, QStringLiteral("Data do documento"), QStringLiteral("DATA_DOCUMENTO"));
        return y + h;
    }

    // The back page: the payer's name and address where an envelope's window or a mailing label
    // goes, and the sender below. Its own band, a page of its own after each slip.
    void verso(double w)
    {
        // `texto` writes to `m_xml`, so the two buffers change places while the back page is drawn
        // and change back at the end. Without the second swap the slip itself would land in the
        // back page's band.
        std::swap(m_xml, m_verso); // what follows is the back page's band
        // The back page exists for every slip as soon as one title asks for it. The headings test
        // their column, so a title that did not ask gets a blank page and not a lone heading.
        texto(w / 2, 200, w / 2, 14, QStringLiteral("[IIF(<frxDBBoleto.\"VERSO_PAGADOR\"> = '', '', 'Destinatário')]"), 7);
        texto(w / 2, 216, w / 2, 20, QStringLiteral("[frxDBBoleto.\"VERSO_PAGADOR\"]"), 11, true);
        texto(w / 2, 238, w / 2, 60, QStringLiteral("[frxDBBoleto.\"VERSO_ENDERECO\"]"), 10);
        texto(0, 700, w / 2, 14, QStringLiteral("[IIF(<frxDBBoleto.\"VERSO_BENEFICIARIO\"> = '', '', 'Remetente')]"), 7);
        texto(0, 716, w / 2, 80, QStringLiteral("[frxDBBoleto.\"VERSO_BENEFICIARIO\"]"), 8);
        std::swap(m_xml, m_verso);
    }

    QByteArray documento(bool carne) const
    {
        // The printable height is 277 mm, close to 1047 units. A band of 1040 leaves room for one
        // slip on a page, and three bands of 345 take 1035.
        const double bandaAltura = carne ? 345 : 1040;
        // The child band is written only when `verso` has drawn something. Its name must match the
        // Child attribute of the master band below, which is what makes it follow each slip.
        const QString filho = m_verso.isEmpty() ? QString()
                                                : QStringLiteral("<TfrxChild Name=\"Verso\" Top=\"0\" Height=\"1000\">\n%1</TfrxChild>")
                                                      .arg(m_verso);
        // The three texts go in with a single `arg` call, which does not look for placeholders in
        // what it has just inserted. Chained calls could replace a percent sign and digit found
        // inside the drawn XML.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport><TfrxReportPage Name=\"Page1\" "
                              "PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" "
                              "BottomMargin=\"10\">\n<TfrxMasterData Name=\"MasterData1\" Top=\"0\" Height=\"%1\" "
                              "DataSetName=\"frxDBBoleto\"%3>\n%2</TfrxMasterData>%4</TfrxReportPage></TfrxReport>")
            .arg(bandaAltura).arg(m_xml, m_verso.isEmpty() ? QString() : QStringLiteral(" Child=\"Verso\""), filho)
            .toUtf8();
    }

private:
    QString m_xml;
    QString m_verso;
};

// What the titles of a list ask the layout for beyond the slip itself.
struct Extras {
    // One template serves the whole list, so this is set when at least one title names an existing
    // logo file.
    bool logo = false;
    // The largest number of detail lines in any title; the box gets this height on all slips.
    int linhasDetalhe = 0;
    bool verso = false;
};

// Builds the template for the whole list, without any title's data: only column names go into it.
// The extras move the parts below them down, so each position is computed from the end of the part
// before.
QByteArray modelo(bool carne, const Extras &extras)
{
    // The 210 mm sheet less its two margins of 10 mm, as set in `documento`.
    const double largura = 190 * report::kUnitsPerMm;
    Modelo m;
    if (carne) {
        // The carnê: a narrow stub at the left would crowd the line; the receipt is left out and
        // each slip keeps its full compensation part, three to a page, cut between them. Its
        // detail lines follow the instructions, the company's logo stands at their right; three
        // slips to a page leave no back page of its own to each.
        const double fim = m.ficha(0, largura, 21, extras.logo);
        // The slip ends near 314, so the cut line falls near 322, inside the 345-unit band. A
        // taller row in the call above would push it toward the next slip.
        m.linhaTracejada(fim + 8, largura);
    } else {
        double y = 0;
        // The logo is 44 high, and the receipt starts at 50 to leave a small gap. Without a logo
        // it starts at the top.
        if (extras.logo) {
            m.imagem(0, 0, 180, 44, QStringLiteral("LOGO_EMPRESA"));
            y = 50;
        }
        double fim = m.recibo(y, largura);
        if (extras.linhasDetalhe > 0) {
            // 12 units for the label and 11 for each line of 7-point text: three lines make a box
            // of 45. `fim` then moves by the box and its 4-unit gap, so the cut line and the slip
            // follow it down.
            const double altura = 12 + 11 * extras.linhasDetalhe;
            m.caixa(0, fim + 4, largura, altura, QStringLiteral("Detalhamento"), {});
            m.texto(4, fim + 12, largura - 8, altura - 8, QStringLiteral("[frxDBBoleto.\"DETALHAMENTO\"]"), 7);
            fim += altura + 4;
        }
        m.texto(0, fim + 4, largura, 12, QStringLiteral("Corte na linha pontilhada"), 6, false, true);
        m.linhaTracejada(fim + 18, largura);
        // Without extras the receipt ends at 102, the cut line is at 120 and the slip runs from
        // 142 to about 489. The logo flag is not passed, since the company's logo already stands
        // above the receipt.
        m.ficha(fim + 40, largura, 24);
        if (extras.verso)
            m.verso(largura);
    }
    return m.documento(carne);
}

} // namespace

// Joins the template and the data: a first pass over the titles finds what the layout needs, a
// second adds one row per title, and then both go to a new report that belongs to the caller. An
// empty list is an error, which also covers the PDF, print, preview and mail calls that start
// here.
std::unique_ptr<report::Report> Cobranca::relatorio() const
{
    if (m_titulos.empty())
        throw base::Error(QStringLiteral("Nenhum título na lista para imprimir."));
    const Banco &b = bancoAtual();
    auto tabela = std::make_shared<report::Table>(kCampos);
    // The bank number is zero-filled to three places, giving "001-9" for Banco do Brasil and
    // "104-0" for Caixa. The logo's file name uses the same three digits, as in "001.png".
    const QString numero = QStringLiteral("%1-%2").arg(b.numero(), 3, 10, QLatin1Char('0')).arg(b.digito());
    const QString logo = QDir(DirLogo).filePath(QStringLiteral("%1.png").arg(b.numero(), 3, 10, QLatin1Char('0')));
    const QString beneficiario = m_cedente.Nome + QStringLiteral(" - CNPJ/CPF: ") + m_cedente.CNPJCPF;
    const bool carne = LayOut == LayoutBoleto::lCarne || LayOut == LayoutBoleto::lCarneA5;
    Extras extras;
    // This pass has to be complete before `modelo` runs, because a single title can change the
    // layout of all.
    for (const Titulo &t : m_titulos) {
        extras.logo = extras.logo || QFileInfo::exists(t.ArquivoLogoEmp);
        extras.linhasDetalhe = std::max(extras.linhasDetalhe, int(t.Detalhamento.size()));
        extras.verso = extras.verso || t.Verso;
    }
    // The sender's lines, leaving out what the company has not filled in.
    const auto junta = [](const QStringList &partes, const QString &separador) {
        // Blank parts are dropped before joining, so no separator is left hanging. Calls can be
        // nested: an inner group with nothing in it returns empty text, which the outer call drops
        // in turn.
        QStringList cheias;
        for (const QString &p : partes)
            if (!p.trimmed().isEmpty())
                cheias << p.trimmed();
        return cheias.join(separador);
    };
    const Cedente &ced = m_cedente;
    // The prefix is added only to a filled postal code. Otherwise "CEP " alone would not count as
    // blank and would stay in the sender's lines.
    const QString cep = ced.CEP.trimmed().isEmpty() ? QString() : QStringLiteral("CEP ") + ced.CEP;
    const QString remetente = junta({ced.Nome, junta({ced.Logradouro, ced.NumeroRes, ced.Complemento}, QStringLiteral(" ")),
                                     junta({ced.Bairro, junta({ced.Cidade, ced.UF}, QStringLiteral("/")), cep}, QStringLiteral(" - "))},
                                    QStringLiteral("\n"));
    for (const Titulo &t : m_titulos) {
        const QString codigo = MontarCodigoBarras(t);
        const Pagador &p = t.Sacado;
        const QString endereco = p.Logradouro + QStringLiteral(", ") + p.Numero + u' ' + p.Complemento + QStringLiteral(" - ") + p.Bairro
                                 + QStringLiteral(" - ") + p.Cidade + u'/' + p.UF + QStringLiteral(" - CEP ") + p.CEP;
        QString instrucoes = t.Mensagem.join(u'\n');
        // The carnê has no detail box, so its detail lines go under the instructions. On the
        // full-page layout they print in their own box and are not repeated here.
        if (carne && !t.Detalhamento.isEmpty())
            instrucoes += u'\n' + t.Detalhamento.join(u'\n');
        // Values follow the order of `kCampos`. The test for an empty `DirLogo` matters because an
        // empty path means the current folder to `QDir`, and a file of the same name there would
        // be taken for the logo. The three back page columns stay empty for a title without
        // `Verso`.
        tabela->append({numero, !DirLogo.isEmpty() && QFileInfo::exists(logo) ? logo : QString(), b.nome(),
                        MontarLinhaDigitavel(t), codigo, t.LocalPagamento, data(t.Vencimento), beneficiario,
                        MontarCampoCodigoCedente(), data(t.DataDocumento), t.NumeroDocumento, t.EspecieDoc,
                        t.Aceite == Aceite::atSim ? QStringLiteral("S") : QStringLiteral("N"), data(t.DataProcessamento),
                        MontarCampoNossoNumero(t), t.Carteira, t.EspecieMod, dinheiro(t.ValorDocumento),
                        dinheiro(t.ValorDesconto + t.ValorAbatimento), dinheiro(t.ValorMoraJuros), instrucoes,
                        p.NomeSacado + QStringLiteral(" - CPF/CNPJ: ") + p.CNPJCPF, endereco,
                        QFileInfo::exists(t.ArquivoLogoEmp) ? QFileInfo(t.ArquivoLogoEmp).absoluteFilePath() : QString(),
                        t.Detalhamento.join(u'\n'), t.Verso ? p.NomeSacado : QString(), t.Verso ? endereco : QString(),
                        t.Verso ? remetente : QString()});
    }
    std::unique_ptr<report::Report> r = report::createReport();
    r->loadFromText(modelo(carne, extras), carne ? QStringLiteral("Carne.fr3") : QStringLiteral("Boleto.fr3"));
    // The name must be the one used in the template, both in its DataSetName and in the
    // expressions.
    r->setDataset(QStringLiteral("frxDBBoleto"), tabela);
    return r;
}

// An empty path means the configured `NomeArquivo`. A path of blanks is not replaced by it and
// ends in the error below, before a report is built. The absolute path of the result is returned,
// whichever of the two was used.
QString Cobranca::GerarPDF(const QString &caminho) const
{
    const QString destino = caminho.isEmpty() ? NomeArquivo : caminho;
    if (destino.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Nome do arquivo PDF dos boletos não informado."));
    relatorio()->exportPdf(destino);
    return QFileInfo(destino).absoluteFilePath();
}

void Cobranca::Imprimir(const QString &impressora, int copias) const
{
    // The report is a temporary that lives until the end of this statement, so it is released once
    // `print` returns. Each call builds a new one from the current titles.
    relatorio()->print(impressora, copias);
}

void Cobranca::Visualizar() const
{
    relatorio()->showPreview();
}

// Sends one message with the slips' PDF first and the caller's attachments after it. Nothing is
// sent if making or reading the PDF fails, because `send` is the last step. The recipient is a
// single address, trimmed and put in lower case.
void Cobranca::EnviarEmail(net::Mail &mail, const net::MailAddress &de, const QString &para, const QString &assunto,
                           const QString &corpo, const QList<net::MailAttachment> &anexos, bool confirmacaoLeitura) const
{
    net::MailMessage m;
    m.from = de;
    m.to << net::MailAddress(para.trimmed().toLower());
    m.subject = assunto;
    m.textBody = corpo;
    m.readConfirmation = confirmacaoLeitura;
    // The PDF is made in a folder of its own that goes away with it once its bytes are attached.
    QTemporaryDir temporario;
    if (!temporario.isValid())
        throw base::Error(QStringLiteral("Não foi possível criar a pasta temporária do PDF dos boletos."));
    // Passing a path keeps the configured `NomeArquivo` out of use, so a mail does not overwrite a
    // PDF saved there.
    const QString pdf = GerarPDF(temporario.filePath(QStringLiteral("Boleto.pdf")));
    // Declared after the temporary folder and so destroyed before it: the file is closed by the
    // time the folder is removed, which matters on systems that do not delete open files.
    QFile arquivo(pdf);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Não foi possível ler o PDF dos boletos: %1").arg(pdf));
    m.attachments << net::MailAttachment::bytes(QStringLiteral("Boleto.pdf"), arquivo.readAll());
    m.attachments << anexos;
    mail.send(m);
}

} // namespace boleto

// Label printing through report templates: the product search, the in-memory label list, the
// models' templates and the screen's settings in Position.ini.
#include "registry/EtiquetasFast.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/IniFile.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <algorithm>

namespace registry {

using core::campo;

namespace {

// Keeps a list of labels in memory, fills it from a product search and feeds it to a report
// template for preview or printing. BuscaProdutos opens the results, adicionaProduto copies the
// current result into cdsProduto once per label, and preparaRelatorio binds that table to the
// template of the chosen model. The model, printer and search type are plain indexes, saved in an
// ini file between sessions. Searches, list changes and report output run through falha, which
// turns a base::Error into a message.
const char kProdutos[] = "select p.*, g.descricao desc_grupo, m.descricao desc_marca from produto p "
                         " left join grupo g on p.grupo=g.codigo  left join marca m on p.fk_marca=m.codigo  /*where*/ ";
const char kSecao[] = "Etiquetas";

// Reading and writing both build their key here, for example "TfrmEtiquetasFast.cbModeloEtq", so a
// renamed control name loses the value saved under the old one.
QString chave(const char *controle)
{
    return QStringLiteral("TfrmEtiquetasFast.") + QLatin1String(controle);
}

} // namespace

TfrmEtiquetasFast::TfrmEtiquetasFast(core::TDados &dados) : qryProdutos(dados.Conexao), m_dados(dados)
{
    qryProdutos.setReadOnly(true);
    using T = db::FieldType;
    // adicionaProduto appends its values by position, so a column added, removed or moved here
    // needs the same change there.
    cdsProduto.addColumn(QStringLiteral("CODIGO"), T::Integer);
    cdsProduto.addColumn(QStringLiteral("CODBARRA"), T::String, 20);
    cdsProduto.addColumn(QStringLiteral("PR_VENDA"), T::Numeric, 18, 2);
    cdsProduto.addColumn(QStringLiteral("DESCRICAO"), T::String, 100);
    cdsProduto.addColumn(QStringLiteral("PRECO_ATACADO"), T::Numeric, 18, 2);
    cdsProduto.addColumn(QStringLiteral("REFERENCIA"), T::String, 30);
    cdsProduto.addColumn(QStringLiteral("APLICACAO"), T::String, 50);
    cdsProduto.addColumn(QStringLiteral("DESC_GRUPO"), T::String, 35);
    cdsProduto.addColumn(QStringLiteral("DESC_MARCA"), T::String, 35);
    cdsProduto.addColumn(QStringLiteral("UNIDADE"), T::String, 3);
    cdsProduto.addColumn(QStringLiteral("COLECAO"), T::String, 100);
    cdsProduto.open();
}

TfrmEtiquetasFast::~TfrmEtiquetasFast() = default;

// The position is what counts: it is saved as cbModeloEtq, and kModeloColecao (13) means "etiqueta
// 60". Inserting a model before the end would shift both. The texts also form the template file
// names, so changing one changes the file that is loaded.
QStringList TfrmEtiquetasFast::modelos()
{
    return {QStringLiteral("Etiqueta 21"),
            QStringLiteral("Etiqueta 33"),
            QStringLiteral("Etiqueta 65"),
            QStringLiteral("Etiqueta Argox 20x40"),
            QStringLiteral("Etiqueta Argox 22x33"),
            QStringLiteral("Etiqueta Argox 30x50"),
            QStringLiteral("Etiqueta Argox 70x50"),
            QStringLiteral("Etiqueta Argox 105x12"),
            QStringLiteral("Etiqueta Argox 115x35"),
            QStringLiteral("Etiqueta Vertica l74x42"),
            QStringLiteral("Etiqueta Zebra 105x60"),
            QStringLiteral("etiqueta_gondula"),
            QStringLiteral("etiqueta 30"),
            QStringLiteral("etiqueta 60"),
            QStringLiteral("etiqueta 80")};
}

QString TfrmEtiquetasFast::modeloArquivo(int indice)
{
    // Removing every blank turns "Etiqueta Vertica l74x42" into "EtiquetaVertical74x42.fr3". The
    // value() call returns an empty name for an index outside the list, where operator[] would not
    // be allowed.
    return QString(modelos().value(indice)).remove(u' ') + QStringLiteral(".fr3");
}

QString TfrmEtiquetasFast::modeloArquivoPrevia(int indice)
{
    return QString(modelos().value(indice)).remove(u' ') + QStringLiteral("P.fr3");
}

QString TfrmEtiquetasFast::arquivoPosicao()
{
    return base::pathJoin(base::programFolder(), QStringLiteral("Position.ini"));
}

void TfrmEtiquetasFast::FormShow()
{
    const base::IniFile ini(arquivoPosicao());
    const QString secao = QString::fromLatin1(kSecao);
    cbModeloEtq = ini.readInteger(secao, chave("cbModeloEtq"), 0);
    cbImpressoras = ini.readInteger(secao, chave("cbImpressoras"), 0);
    rgTipoBusca = ini.readInteger(secao, chave("rgTipoBusca"), 0);
    chkVisualizar = ini.readBool(secao, chave("chkVisualizar"), false);
    // A missing entry reads as 0 and is raised to 1.
    edtQtdeEtq = std::clamp(ini.readInteger(secao, chave("edtQtdeEtq"), 0), 1, 9999); // the box holds 1 to 9999
}

void TfrmEtiquetasFast::gravaPosicao()
{
    base::IniFile ini(arquivoPosicao());
    const QString secao = QString::fromLatin1(kSecao);
    ini.writeInteger(secao, chave("cbModeloEtq"), cbModeloEtq);
    ini.writeInteger(secao, chave("cbImpressoras"), cbImpressoras);
    ini.writeInteger(secao, chave("rgTipoBusca"), rgTipoBusca);
    ini.writeBool(secao, chave("chkVisualizar"), chkVisualizar);
    ini.writeInteger(secao, chave("edtQtdeEtq"), edtQtdeEtq);
}

bool TfrmEtiquetasFast::FormCloseQuery()
{
    const bool sai = ui::dialogs().question(QStringLiteral("Deseja Sair?"), QStringLiteral("A T E N Ç Ã O !"));
    // Comes after the question but does not depend on it, so staying on the screen saves the
    // settings too.
    gravaPosicao();
    return sai;
}

// Runs the action at once, so callers may capture locals by reference. Only base::Error is caught,
// other exceptions pass through, and whatever the action did before failing stays done.
void TfrmEtiquetasFast::falha(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const base::Error &e) {
        ui::dialogs().information(QStringLiteral("Falha: \n") + e.message());
    }
}

void TfrmEtiquetasFast::proximoTipoBusca()
{
    // Cycles barcode, code, description and back: 0, 1, 2, 0.
    rgTipoBusca = (rgTipoBusca + 1) % 3;
    // The empty text closes the results, which were found with the previous search type.
    BuscaProdutos({});
}

bool TfrmEtiquetasFast::aceitaTecla(QChar c) const
{
    if (rgTipoBusca == Descricao)
        return true;
    return c.isDigit() || c == u'\b' || c == u'\t' || c == u'\r' || c == u'\n';
}

void TfrmEtiquetasFast::BuscaProdutos(const QString &texto)
{
    falha([&] {
        const QString t = texto.trimmed();
        // Without a clause the template would read the whole product table, so empty text closes
        // the query instead. adicionaProduto then finds it inactive and does nothing.
        if (t.isEmpty()) {
            qryProdutos.close();
            return;
        }
        // The template has no condition of its own, so each clause brings its "where". Barcode and
        // description match anywhere in the value: "789" searches for "%789%". A code must match
        // exactly, and text that is not a number is searched as 0.
        db::Clause c;
        if (rgTipoBusca == CodigoBarras)
            c = db::Clause(QStringLiteral("where (p.codbarra like :barras)"), {{QStringLiteral("barras"), QLatin1Char('%') + t + QLatin1Char('%')}});
        else if (rgTipoBusca == Codigo)
            c = db::Clause(QStringLiteral("where (p.codigo = :cod)"), {{QStringLiteral("cod"), base::strToIntDef(t, 0)}});
        else
            c = db::Clause(QStringLiteral("where (p.descricao like :desc)"), {{QStringLiteral("desc"), QLatin1Char('%') + t + QLatin1Char('%')}});
        db::applyTemplate(qryProdutos, QString::fromUtf8(kProdutos), {{QStringLiteral("where"), c}});
        qryProdutos.open();
    });
}

// Both conditions are needed: the model at index 13 and the company's setting at "S". A closed or
// empty company query counts as no.
bool TfrmEtiquetasFast::pedeColecao() const
{
    db::Query &e = m_dados.qryEmpresa;
    return cbModeloEtq == kModeloColecao && e.active() && !e.isEmpty() &&
           campo(e, "PEDIR_COLE_ETIQUETA").asString() == QLatin1String("S");
}

void TfrmEtiquetasFast::adicionaProduto()
{
    if (!qryProdutos.active() || qryProdutos.isEmpty())
        return;
    const QString resposta = ui::dialogs().inputBox(QStringLiteral("Quantidade"), QStringLiteral("Confirme a quantidade de etiquetas"),
                                                    QString::number(edtQtdeEtq));
    bool ok = false;
    const int n = resposta.trimmed().toInt(&ok);
    if (!ok) {
        ui::dialogs().information(QStringLiteral("Quantidade invalida, digite uma quantidade valida."));
        return;
    }
    // Brought into the range of the box, so 0 becomes 1 and 20000 becomes 9999. The result is also
    // the number proposed next time and the one saved on closing.
    edtQtdeEtq = std::clamp(n, 1, 9999);
    // Asked once per addition, so all the labels added together carry the same collection text.
    const QString colecao = pedeColecao() ? ui::dialogs().inputBox(QStringLiteral("Coleção"),
                                                                    QStringLiteral("Digite a coleção para sair na Etiqueta."), QString())
                                          : QString();
    falha([&] {
        db::Query &p = qryProdutos;
        // The values are copied, so later searches do not change labels already in the list. The
        // group, brand and collection texts are cut to the widths declared in the constructor.
        const QVariantList linha{campo(p, "CODIGO").value(),        campo(p, "CODBARRA").value(),
                                 campo(p, "PR_VENDA").value(),      campo(p, "DESCRICAO").value(),
                                 campo(p, "PRECO_ATACADO").value(), campo(p, "REFERENCIA").value(),
                                 campo(p, "APLICACAO").value(),     campo(p, "DESC_GRUPO").asString().left(35),
                                 campo(p, "DESC_MARCA").asString().left(35), campo(p, "UNIDADE").value(),
                                 colecao.left(100)};
        // One row is one label: a quantity of 12 appends twelve equal rows.
        for (int i = 0; i < edtQtdeEtq; ++i)
            cdsProduto.appendRecord(linha);
    });
}

void TfrmEtiquetasFast::excluiEtiqueta()
{
    falha([&] {
        // Removes the current row only, which is a single label and not all those of its product.
        if (!cdsProduto.isEmpty())
            cdsProduto.deleteRecord();
    });
}

void TfrmEtiquetasFast::btnLimparClick()
{
    falha([&] { cdsProduto.clear(); });
}

std::unique_ptr<report::Report> TfrmEtiquetasFast::preparaRelatorio(bool previa)
{
    std::unique_ptr<report::Report> r = report::createReport();
    const QString normal = QStringLiteral("Relatorio\\") + modeloArquivo(cbModeloEtq);
    const QString daPrevia = QStringLiteral("Relatorio\\") + modeloArquivoPrevia(cbModeloEtq);
    // The preview template is optional, and a model without one is previewed with its normal
    // template.
    r->loadFromFile(previa && report::templateExists(daPrevia) ? daPrevia : normal);
    // The label list is offered to the template under this name, so it has to match the one used
    // in the .fr3 files.
    r->setDataset(QStringLiteral("frxDBProduto"), report::fromDataset(cdsProduto));
    return r;
}

void TfrmEtiquetasFast::btnImprimirClick()
{
    if (cdsProduto.isEmpty())
        return;
    falha([&] {
        // The same setting picks the template and the output, so a direct print always uses the
        // normal template.
        std::unique_ptr<report::Report> r = preparaRelatorio(chkVisualizar);
        if (chkVisualizar) {
            r->showPreview();
        } else {
            // A saved index beyond the machine's printers takes its first printer.
            const QString impressora = impressoras.value(cbImpressoras, impressoras.value(0));
            // One copy is enough, since the number of labels is already in the rows.
            r->print(impressora, 1);
        }
    });
}

} // namespace registry

// The "Etiquetas" tab of the fiscal settings screen: label layouts (ETIQUETAS with at most five
// ETIQUETA_CAMPOS), their preview with sample labels and a test print on the label printer.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Query;
}
namespace devices {
class LabelPrinter;
}

namespace core {

class TDados;

// One element of a sample label in the preview, in the preview's pixels.
struct ElementoAmostra {
    bool barra = false;     // the layout's "CÓDIGO DE BARRA" row
    int linha = 0;          // 0-based index of the field row that shows it
    QString texto;          // sample text, or the sample EAN-13 of a barcode
    QPoint posicao;         // COLUNA × 5, LINHA × 5
    int tamanhoFonte = 0;   // FONTES × 5 (texts)
};

// One sample label of the preview.
struct AmostraEtiqueta {
    QRect painel;           // left, top, LARGURA × 3, ALTURA
    QSize barra;            // BARRA_LARGURA × 40, BARRA_ALTURA × 5
    QString codigoBarras;   // the label's sample EAN-13
    QList<ElementoAmostra> elementos;
};

class ConfigEtiquetas {
public:
    enum Pagina { Lista = 0, Configuracoes = 1 };

    explicit ConfigEtiquetas(TDados &dados);

    db::Query &etiqueta() const;  // TDados::qryEtiqueta
    db::Query &campos() const;    // TDados::qryEtq_Campos

    int pagina = Lista;

    // Showing the settings screen: the list of every layout.
    void prepara();
    // "Novo": a new layout (number and zero sizes), then the configuration page.
    void bbNovoClick();
    // "Alterar" and a double click on the list: the current layout in edit.
    void bbAlterarClick();
    // "Gravar": posts the layout, then the list page. The settings screen's save does the same.
    void BtnGravaEtqClick();
    // The field rows follow the current layout.
    void abreCampos();
    // A new field row of the current layout; false when the layout has its five already.
    bool adicionaCampo();

    // "Visualizar": posts the layout and shows one sample label per column (1 to 3; none for more).
    void Button4Click();
    const QList<AmostraEtiqueta> &previa() const { return m_previa; }
    // "Imprimir": asks the number of copies and prints the samples of the last preview.
    void btnImprimirClick();
    // The label printer the test print goes through (tests read what it sends).
    devices::LabelPrinter &impressora() { return *m_impressora; }

    // The port box: the fixed names, the serial ports that exist, the usual device files and
    // the installed print queues ("RAW:" + name).
    static QStringList portas(const QStringList &impressorasInstaladas, const QString &pastaDev = QStringLiteral("/dev"));
    // The values the "Modelo", "DPI Impressão" and "BackFeed" boxes store, in their order.
    static QStringList modelos();
    static QStringList resolucoes();
    static QStringList backFeeds();
    // The nine captions a field row may take ("Campo").
    static QStringList captionsCampos();
    // The sample texts of the preview: row n (0 to 4) of sample label k (0 to 2).
    static QString textoAmostra(int etiqueta, int linha);
    static const char *const kCodigoBarrasAmostra;

private:
    void configuraImpressora();

    TDados &m_dados;
    QList<AmostraEtiqueta> m_previa;
    std::shared_ptr<devices::LabelPrinter> m_impressora;
};

} // namespace core

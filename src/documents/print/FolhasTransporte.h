// The sheets of the printed transport documents (DACTE, DAMDFE): A4 portrait between the margins,
// the issuer box, the key box with its Code 128 and the authorisation, the QR code, titled field
// rows, a list of carried documents continued over as many sheets as it needs, the marks and the
// foot. The settings and output of a transport printer go through SaidaTransporte.
#pragma once

#include "documents/dfe/AjustesImpressora.h"
#include "documents/print/DAZuDFeReport.h"
#include "documents/print/Desenho.h"

#include <QStringList>

#include <vector>

namespace docprint {

// The report base of a transport printer: its face's settings copied on before each print.
class SaidaTransporte : public TDAZuDFeReport {
public:
    void ajustar(const dfe::TAjustesImpressora &f)
    {
        Sistema = f.Sistema;
        Site = f.Site;
        Usuario = f.Usuario;
        Logo = f.Logo;
        PathPDF = f.PathPDF.trimmed();
        MostraPreview = f.MostraPreview;
        Impressora = f.Impressora;
        NumCopias = f.NumCopias;
        MargemSuperior = f.MargemSuperior;
        MargemInferior = f.MargemInferior;
        MargemEsquerda = f.MargemEsquerda;
        MargemDireita = f.MargemDireita;
    }
    using TDAZuDFeReport::anexarPDF;
    using TDAZuDFeReport::enviar;
    using TDAZuDFeReport::gravarPDF;
};

// One line of a document list: its cells, in the list's columns.
using LinhaDocumento = QStringList;

struct ColunaDocumento {
    QString legenda;
    double parte; // share of the list's half width
    int alinhamento = kEsquerda;
};

class FolhasTransporte {
public:
    static constexpr double kLinha = 7.5;       // a field row
    static constexpr double kLinhaLista = 3.4;  // a row of the document list

    FolhasTransporte(Desenho &d, const TDAZuDFeReport &cfg);

    double esquerda() const { return m_x0; }
    double largura() const { return m_largura; }
    double topo() const { return m_topo; }
    // The lowest line the blocks may use, above the foot.
    double base() const { return m_base; }
    double x(double parte) const { return m_x0 + parte * m_largura; }

    void novaFolha();
    // The issuer: logo, name, address lines; the box's height.
    void emitente(const QRectF &r, const QString &nome, const QStringList &linhas);
    // The access key: Code 128, the key in groups of four, and below the consultation text and
    // the authorisation protocol.
    void chave(const QRectF &r, const QString &chave, const QString &consulta, const QString &protocolo);
    void qrCode(const QRectF &r, const QString &texto);
    // A grey title band over the whole width; the top of what follows.
    double titulo(double y, const QString &texto);
    // A row of labelled fields whose widths are shares of the whole width; its bottom.
    double campos(double y, const QList<std::pair<QString, QString>> &campos, const QList<double> &partes,
                  double altura = kLinha);
    // A boxed text under its title, as tall as `altura`; its bottom.
    double bloco(double y, const QString &legenda, const QString &texto, double altura);

    // How many rows of the document list fit in `altura` (both halves counted).
    static int cabemNaLista(double altura);
    // The rows [ini, fim) of the list, in two halves side by side, under the column captions; the
    // list's bottom.
    double lista(double y, double altura, const QList<ColunaDocumento> &colunas, const std::vector<LinhaDocumento> &linhas,
                 int ini, int fim);

    // The grey marks centred between `topo` and `fundo`, one under the other: each a large text and
    // a line below.
    void marcas(const QList<std::pair<QString, QString>> &textos, double topo, double fundo, const QColor &cor);
    void rodape();

    Desenho &desenho() { return m_d; }

private:
    Desenho &m_d;
    const TDAZuDFeReport &m_cfg;
    double m_x0, m_largura, m_topo, m_base;
};

// The document list's sheets: the rows the first sheet holds, then as many on each further one.
struct PaginacaoLista {
    int primeira = 0;
    int porFolha = 1;
    int linhas = 0;
    int folhas() const;
    // The rows [ini, fim) of sheet `folha` (1-based).
    std::pair<int, int> faixa(int folha) const;
};

} // namespace docprint

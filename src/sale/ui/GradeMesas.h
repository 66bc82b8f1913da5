// The tables panel of the sale screen: the shared list of tables as tiles, four to a row and
// eight rows in view, each tile the table's number over a free or an occupied picture.
#pragma once

#include <QListView>

namespace ui {
class DataSource;
class DatasetModel;
} // namespace ui

namespace saleui {

class GradeMesas : public QListView {
    Q_OBJECT
public:
    static constexpr int kColunas = 4;
    static constexpr int kLinhasVisiveis = 8;
    enum class Figura { Livre, Ocupada };

    // Shows the dataset of `fonte` (the tables: CODIGO, SITUACAO); the view follows and moves
    // its current row.
    explicit GradeMesas(ui::DataSource &fonte, QWidget *parent = nullptr);

    ui::DatasetModel *datasetModel() const { return m_modelo; }
    // The picture a row shows: free for SITUACAO 'L', occupied for anything else.
    Figura figura(int linha) const;
    // The table number as the tile writes it ("007").
    QString codigo(int linha) const;
    // Where the picture of a tile is drawn (view coordinates).
    QRect areaDaFigura(const QModelIndex &indice) const;

    // The colours of the table top in each picture.
    static QColor corDaFigura(Figura f);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void acompanhaDataset(int linha);
    void ajustaCelulas();
    int larguraDaBarra() const;

    ui::DatasetModel *m_modelo = nullptr;
    bool m_acompanhando = false;
};

} // namespace saleui

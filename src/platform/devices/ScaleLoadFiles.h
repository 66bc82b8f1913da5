// Load files of price-computing scales: the shop's weighed and unit items written in the file
// names and record layouts each make's loading software reads.
#pragma once

#include "platform/base/Currency.h"
#include "platform/devices/Enums.h"

#include <QList>
#include <QString>

#include <functional>

namespace devices {

struct ScaleLoadSector {
    int Codigo = 1;
    QString Descricao;
};

struct ScaleLoadItem {
    int ModeloEtiqueta = 1;
    LoadFileSaleKind Tipo = LoadFileSaleKind::tpvPeso;
    ScaleLoadSector Setor;
    qint64 Codigo = 0;
    QString Descricao;
    base::Currency ValorVenda;
    int Validade = 0; // days
};

class ScaleLoadFiles {
public:
    LoadFileModel Modelo() const { return m_model; }
    void setModelo(LoadFileModel model) { m_model = model; }

    QList<ScaleLoadItem> Produtos;
    ScaleLoadItem &novoItem();

    // (message, current step, total steps) while the files are written.
    std::function<void(const QString &, int, int)> OnProgresso;

    // Writes the model's files into `folder`, replacing files of the same names. An empty or
    // missing folder, or a code or price too long for a field, raises with a Portuguese text;
    // files written before the error stay. Returns the paths written.
    QStringList GerarArquivos(const QString &folder);

private:
    LoadFileModel m_model = LoadFileModel::modFilizola;
};

// The records of one file, without line ends, as GerarArquivos writes them; exposed so the
// layouts can be checked field by field.
QStringList loadFileNames(LoadFileModel model);
QStringList loadFileRecords(LoadFileModel model, const QString &fileName, const QList<ScaleLoadItem> &items);

} // namespace devices

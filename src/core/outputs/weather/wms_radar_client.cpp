// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/weather/wms_radar_client.h"

#include "core/outputs/web/service_address.h"

#include <QList>
#include <QNetworkRequest>
#include <QXmlStreamReader>

namespace talvorn {

namespace {

// A virtual service of one GeoServer workspace names its layers without the
// workspace ("Niederschlagsradar" for "dwd:Niederschlagsradar").
QString withoutWorkspace(const QString& name) {
    // Section -1 is the part after the last colon; a name without a colon comes back unchanged.
    return name.section(QLatin1Char(':'), -1);
}

bool sameLayer(const QString& listed, const QString& wanted) {
    // Both sides are shortened, so the match works whether the prefix is missing from the listed
    // name or from the wanted one.
    return listed == wanted || withoutWorkspace(listed) == withoutWorkspace(wanted);
}

QDateTime isoTime(const QString& text) {
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    // Converted to UTC because the frame's TIME text is later written with a literal "Z".
    // Unreadable text gives an invalid time, which callers test for.
    return time.isValid() ? time.toUTC() : QDateTime();
}

// The newest moment of a time dimension: a list of times and of
// "start/end/period" ranges, separated by commas.
QDateTime newestTime(const QString& values) {
    QDateTime newest;
    for (const QString& entry : values.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char('/'));
        // In a range the second part is the end, so "10:00/12:00/PT5M" stands for 12:00; an entry
        // without a slash is a moment by itself.
        const QDateTime time = isoTime(parts.size() >= 2 ? parts.at(1) : parts.at(0));
        // Takes the maximum instead of the last entry, so the order of the list does not matter.
        // Unreadable entries are passed over, and if none can be read the result stays invalid.
        if (time.isValid() && (!newest.isValid() || time > newest))
            newest = time;
    }
    return newest;
}

// What has been gathered about a layer whose element is still open. hasTime separates a layer
// without a time dimension, which is acceptable, from one whose times could not be read, which is
// refused later.
struct LayerEntry {
    QString name;
    QDateTime newest;
    bool hasTime = false;
};

} // namespace

WmsRadarClient::WmsRadarClient(QNetworkAccessManager& network, QUrl serviceUrl, QString layer)
    : m_network(&network), m_serviceUrl(std::move(serviceUrl)), m_layer(std::move(layer)) {}

QUrl WmsRadarClient::capabilitiesUrl(const QUrl& serviceUrl) {
    // Joining with an empty tail gives the bare service address, to which the query is then
    // attached.
    return QUrl::fromEncoded(ServiceAddress::join(serviceUrl, {}) +
                                 "?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetCapabilities",
                             QUrl::StrictMode);
}

QString WmsRadarClient::tileTemplate(const QUrl& serviceUrl, const QString& layer, const QString& time) {
    // The layer name is percent-encoded, so "dwd:Niederschlagsradar" appears as
    // "dwd%3ANiederschlagsradar". The {bbox-epsg-3857} placeholder must keep its braces, which is
    // why the result is a string and not a QUrl.
    QString url = QString::fromUtf8(ServiceAddress::join(serviceUrl, {})) +
                  QStringLiteral("?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=") +
                  QString::fromLatin1(QUrl::toPercentEncoding(layer)) +
                  QStringLiteral("&STYLES=&CRS=EPSG:3857&BBOX={bbox-epsg-3857}&WIDTH=256&HEIGHT=256"
                                 "&FORMAT=image/png&TRANSPARENT=TRUE");
    // Without a time the parameter is left out entirely, which leaves the choice of image to the
    // server. Colons in the time are exempt from encoding.
    if (!time.isEmpty())
        url += QStringLiteral("&TIME=") + QString::fromLatin1(QUrl::toPercentEncoding(time, ":"));
    return url;
}

RadarFrame WmsRadarClient::parseCapabilities(const QByteArray& body, const QUrl& serviceUrl,
                                             const QString& layer) {
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement())
        throw WebServiceError(QStringLiteral("answer is not XML: %1").arg(xml.errorString()));
    const QStringView root = xml.name();
    if (root == QLatin1String("ServiceExceptionReport") || root == QLatin1String("ExceptionReport")) {
        QString text;
        // Runs at most once: the text of the first child is enough for the message, and a report
        // without children gives an empty text.
        while (xml.readNextStartElement()) {
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            break;
        }
        throw WebServiceError(QStringLiteral("service exception: %1").arg(text.left(200)));
    }
    if (root != QLatin1String("WMS_Capabilities"))
        throw WebServiceError(QStringLiteral("not WMS capabilities: <%1>").arg(root.left(80)));

    // Layers nest: a name and a dimension belong to the innermost open layer,
    // and only as its own children (a style has a name too).
    QList<LayerEntry> open;
    // Runs parallel to the list of open layers: both grow at a layer's start and shrink at its
    // end, so the last entries belong together.
    QList<int> layerDepths;
    std::optional<LayerEntry> found;
    int depth = 1; // inside the root
    // Stops at the first match and leaves the rest unread. Inner layers close before the one
    // around them, so a matching inner layer wins over a matching outer one.
    while (!xml.atEnd() && !found) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // Example: a layer at depth 3 has its own name at depth 4, while the name inside its
            // style sits at depth 5 and is ignored.
            const bool ownChild = !layerDepths.isEmpty() && depth == layerDepths.last() + 1;
            if (xml.name() == QLatin1String("Layer")) {
                open.append(LayerEntry{});
                layerDepths.append(depth);
            } else if (ownChild && xml.name() == QLatin1String("Name")) {
                open.last().name = xml.readElementText().trimmed();
                // readElementText has already consumed the end tag, so the end branch will not see
                // it and the depth must be taken back here.
                --depth;
            } else if (ownChild && xml.name() == QLatin1String("Dimension") &&
                       xml.attributes()
                               .value(QLatin1String("name"))
                               .compare(QLatin1String("time"), Qt::CaseInsensitive) == 0) {
                // Has to be read before the element text, because reading the text moves the
                // reader on and the attributes are lost.
                const QString fallback = xml.attributes().value(QLatin1String("default")).toString();
                QDateTime newest = newestTime(xml.readElementText());
                // The default attribute counts only when the listed values yield no readable time.
                if (!newest.isValid())
                    newest = isoTime(fallback);
                open.last().newest = newest;
                open.last().hasTime = true;
                // As with the name, the end tag is already consumed.
                --depth;
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("Layer") && !layerDepths.isEmpty() &&
                layerDepths.last() == depth) {
                // A layer is judged only when it closes, since its name and its time dimension may
                // come in either order and nested layers may stand between them.
                layerDepths.removeLast();
                const LayerEntry entry = open.takeLast();
                if (!entry.name.isEmpty() && sameLayer(entry.name, layer))
                    found = entry;
            }
            --depth;
        }
    }
    // An XML error matters only while the layer is still missing; once it has been found, its data
    // came from a completely closed element.
    if (xml.hasError() && !found)
        throw WebServiceError(QStringLiteral("capabilities are not XML: %1").arg(xml.errorString()));
    if (!found)
        throw WebServiceError(QStringLiteral("layer %1 is not offered").arg(layer.left(80)));
    // A layer without a time dimension passes and gives a frame with an invalid time, an empty
    // path and an address without TIME.
    if (found->hasTime && !found->newest.isValid())
        throw WebServiceError(QStringLiteral("layer %1 has no readable time").arg(layer.left(80)));

    RadarFrame frame;
    frame.source = RadarSource::Dwd;
    frame.time = found->newest;
    // The time is in UTC here, so the literal "Z" is correct. Five past twelve ends in
    // "T12:05:00.000Z", and this same text serves as path and as TIME value.
    if (frame.time.isValid())
        frame.path = frame.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    // The address carries the layer name as requested, not as the capabilities list it; the two
    // may differ in the workspace prefix.
    frame.urlTemplate = tileTemplate(serviceUrl, layer, frame.path);
    return frame;
}

QCoro::Task<RadarFrame> WmsRadarClient::fetchLatestFrame() {
    // Address and layer are copied into the coroutine, so parsing after the await reads no members
    // and uses the same values the request was made with.
    const QUrl serviceUrl = m_serviceUrl;
    const QString layer = m_layer;
    QNetworkRequest request(capabilitiesUrl(serviceUrl));
    request.setRawHeader("User-Agent", m_userAgent);
    // Fresh capabilities are needed on each call, because the newest time is read from them; a
    // cached copy would hold on to an old image.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    const WebAnswer answer = co_await limitedGet(m_network.data(), request, WebLimits::wmsCapabilities());
    if (answer.statusCode != 200)
        throw WebServiceError(QStringLiteral("HTTP status %1").arg(answer.statusCode));
    co_return parseCapabilities(answer.body, serviceUrl, layer);
}

} // namespace talvorn

#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

// The offscreen platform reports each request a shown window makes that it cannot serve
// ("This plugin does not support raise()"); in a test log those lines hide what matters.
inline void quietOffscreenNotices()
{
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith(QLatin1String("This plugin does not support")))
            return;
        if (next)
            next(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    });
}

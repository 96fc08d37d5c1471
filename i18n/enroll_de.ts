<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AccountSetupStatusLine</name>
    <message>
        <source>Checking account access…</source>
        <translation>Kontozugriff wird geprüft…</translation>
    </message>
    <message>
        <source>Upgrading cloud access…</source>
        <translation>Cloud-Zugriff wird aktualisiert…</translation>
    </message>
    <message>
        <source>Couldn’t verify account access. Retrying…</source>
        <translation>Kontozugriff konnte nicht bestätigt werden. Neuer Versuch…</translation>
    </message>
    <message>
        <source>Added to your account</source>
        <translation>Zu Ihrem Konto hinzugefügt</translation>
    </message>
    <message>
        <source>Shared with you</source>
        <translation>Mit Ihnen geteilt</translation>
    </message>
    <message>
        <source>Not added to your account</source>
        <translation>Nicht zu Ihrem Konto hinzugefügt</translation>
    </message>
    <message>
        <source>This device belongs to another account. Ask its owner to share access.</source>
        <translation>Dieses Gerät gehört zu einem anderen Konto. Bitten Sie den Eigentümer, den Zugriff mit Ihnen zu teilen.</translation>
    </message>
    <message>
        <source>The device owner needs to complete the cloud upgrade.</source>
        <translation>Der Eigentümer des Geräts muss das Cloud-Upgrade abschließen.</translation>
    </message>
    <message>
        <source>This device needs help from support.</source>
        <translation>Dieses Gerät benötigt Hilfe vom Support.</translation>
    </message>
    <message>
        <source>Connect to the device locally to verify account access.</source>
        <translation>Verbinden Sie sich lokal mit dem Gerät, um den Kontozugriff zu bestätigen.</translation>
    </message>
    <message>
        <source>Unlock the device to verify account access.</source>
        <translation>Entsperren Sie das Gerät, um den Kontozugriff zu bestätigen.</translation>
    </message>
    <message>
        <source>Couldn’t verify account access. Check your internet connection.</source>
        <translation>Kontozugriff konnte nicht bestätigt werden. Überprüfen Sie Ihre Internetverbindung.</translation>
    </message>
    <message>
        <source>Account setup pending</source>
        <translation>Kontoeinrichtung ausstehend</translation>
    </message>
    <message>
        <source>Add to my account</source>
        <translation>Zu meinem Konto hinzufügen</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Support kontaktieren</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CloudSettingsV</name>
    <message>
        <source>Internet connection</source>
        <translation>Internetverbindung</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>Delete remote access</source>
        <translation>Fernzugriff löschen</translation>
    </message>
    <message>
        <source>Internet connection is enabled</source>
        <translation>Die Internetverbindung ist aktiviert</translation>
    </message>
    <message>
        <source>Device will be restricted to your local network and cannot be accessed via internet</source>
        <translation>Das Gerät wird auf Ihr lokales Netzwerk beschränkt und ist über das Internet nicht erreichbar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Add device to your account?</source>
        <translation>Gerät zu Ihrem Konto hinzufügen?</translation>
    </message>
    <message>
        <source>This device has not been added to an account yet. Would you like to add it to your account for remote control and cloud features?</source>
        <translation>Dieses Gerät wurde noch keinem Konto hinzugefügt. Möchten Sie es für die Fernsteuerung und die Cloud-Funktionen zu Ihrem Konto hinzufügen?</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Danger zone</source>
        <translation>Gefahrenbereich</translation>
    </message>
</context>
<context>
    <name>PendingEnrollmentPanel</name>
    <message>
        <source>Automatic setup could not be saved or restored. Reconnect to the device locally and retry from Internet connection settings.</source>
        <translation>Die automatische Einrichtung konnte nicht gespeichert oder wiederhergestellt werden. Verbinden Sie sich erneut lokal mit dem Gerät und versuchen Sie es in den Einstellungen der Internetverbindung erneut.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Account setup pending</source>
        <translation>Kontoeinrichtung ausstehend</translation>
    </message>
    <message>
        <source>Make sure your phone has internet, then return to the app. We will finish setup automatically. You can use local control in the meantime.</source>
        <translation>Stellen Sie sicher, dass Ihr Telefon mit dem Internet verbunden ist, und kehren Sie dann zur App zurück. Wir schließen die Einrichtung automatisch ab. In der Zwischenzeit können Sie die lokale Steuerung verwenden.</translation>
    </message>
    <message>
        <source>Completing account setup</source>
        <translation>Kontoeinrichtung wird abgeschlossen</translation>
    </message>
    <message>
        <source>Checking device ownership and completing account setup…</source>
        <translation>Eigentümerschaft des Geräts wird geprüft und die Kontoeinrichtung abgeschlossen…</translation>
    </message>
    <message>
        <source>Device added to your account</source>
        <translation>Gerät zu Ihrem Konto hinzugefügt</translation>
    </message>
    <message>
        <source>The device is linked to your account. Remote control will be available when the device connects to the internet.</source>
        <translation>Das Gerät ist mit Ihrem Konto verknüpft. Die Fernsteuerung ist verfügbar, sobald das Gerät mit dem Internet verbunden ist.</translation>
    </message>
    <message>
        <source>Device account</source>
        <translation>Gerätekonto</translation>
    </message>
    <message>
        <source>Internet connection is enabled. This device is shared with your account and remains owned by another account.</source>
        <translation>Die Internetverbindung ist aktiviert. Dieses Gerät ist mit Ihrem Konto geteilt und gehört weiterhin einem anderen Konto.</translation>
    </message>
    <message>
        <source>Internet connection is enabled. This device belongs to another account, so it was not added to your account.</source>
        <translation>Die Internetverbindung ist aktiviert. Dieses Gerät gehört zu einem anderen Konto und wurde daher nicht zu Ihrem Konto hinzugefügt.</translation>
    </message>
    <message>
        <source>Internet connection is enabled, but this device is not registered for account assignment. Please contact support.</source>
        <translation>Die Internetverbindung ist aktiviert, aber dieses Gerät ist nicht für die Kontozuordnung registriert. Bitte wenden Sie sich an den Support.</translation>
    </message>
    <message>
        <source>Account setup could not be completed. Reconnect locally or scan the device’s QR code to try again. Contact support if this continues.</source>
        <translation>Die Kontoeinrichtung konnte nicht abgeschlossen werden. Verbinden Sie sich erneut lokal oder scannen Sie den QR-Code des Geräts, um es noch einmal zu versuchen. Wenden Sie sich an den Support, wenn das Problem weiterhin besteht.</translation>
    </message>
    <message>
        <source>Automatic setup expired. Reconnect locally or scan the device’s QR code to start again.</source>
        <translation>Die automatische Einrichtung ist abgelaufen. Verbinden Sie sich erneut lokal oder scannen Sie den QR-Code des Geräts, um neu zu beginnen.</translation>
    </message>
</context>
</TS>

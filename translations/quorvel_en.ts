<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutForm</name>
    <message>
        <source>About Quorvel</source>
        <translation>About Quorvel</translation>
    </message>
    <message>
        <source>Home site:</source>
        <translation>Home site:</translation>
    </message>
    <message>
        <source>Program and pictures: the Quorvel developers</source>
        <translation>Program and pictures: the Quorvel developers</translation>
    </message>
    <message>
        <source>Russian translation: the Quorvel translators</source>
        <translation>Russian translation: the Quorvel translators</translation>
    </message>
    <message>
        <source>VKontakte™ is its owner's; Quorvel is not affiliated.</source>
        <translation>VKontakte™ is its owner's; Quorvel is not affiliated.</translation>
    </message>
</context>
<context>
    <name>HttpInfo</name>
    <message>
        <source>Authorization error</source>
        <translation>Authorization error</translation>
    </message>
    <message>
        <source>The user with the given email/password was not found on server.
Please, check your login parameters.</source>
        <translation>The user with the given email/password was not found on server.
Please, check your login parameters.</translation>
    </message>
</context>
<context>
    <name>SettingsForm</name>
    <message>
        <source>Quorvel preferences</source>
        <translation>Quorvel preferences</translation>
    </message>
    <message>
        <source>Common settings</source>
        <translation>Common settings</translation>
    </message>
    <message>
        <source>Watch the clipboard for the ID</source>
        <translation>Watch the clipboard for the ID</translation>
    </message>
    <message>
        <source>Minimize to tray on close button</source>
        <translation>Minimize to tray on close button</translation>
    </message>
    <message>
        <source>Always show on top of other windows</source>
        <translation>Always show on top of other windows</translation>
    </message>
    <message>
        <source>Application language (restart application to apply)</source>
        <translation>Application language (restart application to apply)</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>Network settings</translation>
    </message>
    <message>
        <source>Request user name and avatar from the server</source>
        <translation>Request user name and avatar from the server</translation>
    </message>
    <message>
        <source>Work with the following "VKontakte" login/pass</source>
        <translation>Work with the following "VKontakte" login/pass</translation>
    </message>
    <message>
        <source>Login (e-mail)</source>
        <translation>Login (e-mail)</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Store password (not safe)</source>
        <translation>Store password (not safe)</translation>
    </message>
    <message>
        <source>Autoupdate online status for the users list every</source>
        <translation>Autoupdate online status for the users list every</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TrayNotice</name>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel lives in the system tray, and this desktop has none, so it cannot start.

On GNOME, install and turn on the extension &quot;AppIndicator and KStatusNotifierItem Support&quot; (on Debian, the package gnome-shell-extension-appindicator), then start Quorvel again.</source>
        <translation>Quorvel lives in the system tray, and this desktop has none, so it cannot start.

On GNOME, install and turn on the extension &quot;AppIndicator and KStatusNotifierItem Support&quot; (on Debian, the package gnome-shell-extension-appindicator), then start Quorvel again.</translation>
    </message>
</context>
<context>
    <name>UserInfoForm</name>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Update online status</source>
        <translation>Update online status</translation>
    </message>
    <message>
        <source>Update user info</source>
        <translation>Update user info</translation>
    </message>
    <message>
        <source>User's photo</source>
        <translation>User's photo</translation>
    </message>
</context>
<context>
    <name>UserInfoWidget</name>
    <message>
        <source>ID: &lt;strong&gt;</source>
        <translation>ID: &lt;strong&gt;</translation>
    </message>
    <message>
        <source>&lt;/strong&gt;&lt;br&gt;Name: &lt;strong&gt;</source>
        <translation>&lt;/strong&gt;&lt;br&gt;Name: &lt;strong&gt;</translation>
    </message>
    <message>
        <source>&lt;/strong&gt;&lt;br&gt;Status: &lt;strong&gt;</source>
        <translation>&lt;/strong&gt;&lt;br&gt;Status: &lt;strong&gt;</translation>
    </message>
    <message>
        <source>online</source>
        <translation>online</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>name %1 not found</source>
        <translation>name %1 not found</translation>
    </message>
    <message>
        <source>name %1: no answer</source>
        <translation>name %1: no answer</translation>
    </message>
</context>
<context>
    <name>quorvel</name>
    <message>
        <source>Photo albums</source>
        <translation>Photo albums</translation>
    </message>
    <message>
        <source>Photo with</source>
        <translation>Photo with</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>Friends</source>
        <translation>Friends</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Video with</source>
        <translation>Video with</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Preferences...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>Quorvel </source>
        <translation>Quorvel </translation>
    </message>
    <message>
        <source>Save favorite list</source>
        <translation>Save favorite list</translation>
    </message>
    <message>
        <source>Users lists (*.qvl)</source>
        <translation>Users lists (*.qvl)</translation>
    </message>
    <message>
        <source>Favorite list not saved</source>
        <translation>Favorite list not saved</translation>
    </message>
    <message>
        <source>The favorite users list could not be saved to
%1

%2</source>
        <translation>The favorite users list could not be saved to
%1

%2</translation>
    </message>
    <message>
        <source>When Quorvel last ended, the favorite users list could not be saved to
%1

%2</source>
        <translation>When Quorvel last ended, the favorite users list could not be saved to
%1

%2</translation>
    </message>
    <message>
        <source>Favorite pictures missing</source>
        <translation>Favorite pictures missing</translation>
    </message>
    <message>
        <source>The file
%1
was changed or removed by another program after Quorvel loaded the favorite users list from it. The pictures still to be read from it are missing; the users and their names are not affected.</source>
        <translation>The file
%1
was changed or removed by another program after Quorvel loaded the favorite users list from it. The pictures still to be read from it are missing; the users and their names are not affected.</translation>
    </message>
    <message>
        <source>Favorite list damaged</source>
        <translation>Favorite list damaged</translation>
    </message>
    <message>
        <source>The favorite users list
%1
could not be read whole. The users that could be read are in the list; the file as it was is kept as
%2</source>
        <translation>The favorite users list
%1
could not be read whole. The users that could be read are in the list; the file as it was is kept as
%2</translation>
    </message>
    <message>
        <source>The favorite users list
%1
could not be read whole, nor copied aside. It is left as it is: changes to the list in this session will not be saved to it.</source>
        <translation>The favorite users list
%1
could not be read whole, nor copied aside. It is left as it is: changes to the list in this session will not be saved to it.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>Favorite list not loaded</source>
        <translation>Favorite list not loaded</translation>
    </message>
    <message>
        <source>The favorite users list could not be read from
%1

%2</source>
        <translation>The favorite users list could not be read from
%1

%2</translation>
    </message>
    <message>
        <source>The file
%1
is not a favorite users list, or it is damaged before its first user. The list was left as it was.</source>
        <translation>The file
%1
is not a favorite users list, or it is damaged before its first user. The list was left as it was.</translation>
    </message>
    <message>
        <source>The file
%1
is damaged. The users before the damage were loaded: %2.</source>
        <translation>The file
%1
is damaged. The users before the damage were loaded: %2.</translation>
    </message>
    <message>
        <source>Load favorite list</source>
        <translation>Load favorite list</translation>
    </message>
    <message>
        <source>Save current favorite list?</source>
        <translation>Save current favorite list?</translation>
    </message>
    <message>
        <source>The current favorite users list is changed.
Any unsaved data will be lost.
Do you want to save the list?</source>
        <translation>The current favorite users list is changed.
Any unsaved data will be lost.
Do you want to save the list?</translation>
    </message>
    <message>
        <source>Online help</source>
        <translation>Online help</translation>
    </message>
    <message>
        <source>About Quorvel</source>
        <translation>About Quorvel</translation>
    </message>
</context>
<context>
    <name>quorvelClass</name>
    <message>
        <source>User ID</source>
        <translation>User ID</translation>
    </message>
    <message>
        <source>Insert user ID here</source>
        <translation>Insert user ID here</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close/Minimize</source>
        <translation>Close/Minimize</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Add user to the favorite list</source>
        <translation>Add user to the favorite list</translation>
    </message>
    <message>
        <source>Open/close user info window</source>
        <translation>Open/close user info window</translation>
    </message>
    <message>
        <source>Remove user from the favorite list</source>
        <translation>Remove user from the favorite list</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Favorite users</source>
        <translation>Favorite users</translation>
    </message>
    <message>
        <source>Change "links buttons" function</source>
        <translation>Change "links buttons" function</translation>
    </message>
    <message>
        <source>Clear favorite users list</source>
        <translation>Clear favorite users list</translation>
    </message>
    <message>
        <source>Load favorite users list</source>
        <translation>Load favorite users list</translation>
    </message>
    <message>
        <source>Save favorite users list</source>
        <translation>Save favorite users list</translation>
    </message>
    <message>
        <source>Move user's position up</source>
        <translation>Move user's position up</translation>
    </message>
    <message>
        <source>Move user's position down</source>
        <translation>Move user's position down</translation>
    </message>
    <message>
        <source>Reload user info from the server</source>
        <translation>Reload user info from the server</translation>
    </message>
    <message>
        <source>Get user online status</source>
        <translation>Get user online status</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AboutForm</name>
    <message>
        <source>About Quorvel</source>
        <translation>О программе Quorvel</translation>
    </message>
    <message>
        <source>Home site:</source>
        <translation>Домашняя страница:</translation>
    </message>
    <message>
        <source>Program and pictures: the Quorvel developers</source>
        <translation>Программа и рисунки: разработчики Quorvel</translation>
    </message>
    <message>
        <source>Russian translation: the Quorvel translators</source>
        <translation>Перевод на русский: переводчики Quorvel</translation>
    </message>
    <message>
        <source>VKontakte™ is its owner's; Quorvel is not affiliated.</source>
        <translation>ВКонтакте™ — знак владельца; мы не связаны.</translation>
    </message>
</context>
<context>
    <name>HttpInfo</name>
    <message>
        <source>Authorization error</source>
        <translation>Ошибка авторизации</translation>
    </message>
    <message>
        <source>The user with the given email/password was not found on server.
Please, check your login parameters.</source>
        <translation>Пользователь с указанными e-mail и паролем не найден на сервере.
Пожалуйста, проверьте параметры входа.</translation>
    </message>
</context>
<context>
    <name>SettingsForm</name>
    <message>
        <source>Quorvel preferences</source>
        <translation>Настройки Quorvel</translation>
    </message>
    <message>
        <source>Common settings</source>
        <translation>Общие настройки</translation>
    </message>
    <message>
        <source>Watch the clipboard for the ID</source>
        <translation>Следить за ID в буфере обмена</translation>
    </message>
    <message>
        <source>Minimize to tray on close button</source>
        <translation>Сворачивать в трей кнопкой закрытия</translation>
    </message>
    <message>
        <source>Always show on top of other windows</source>
        <translation>Показывать поверх других окон</translation>
    </message>
    <message>
        <source>Application language (restart application to apply)</source>
        <translation>Язык программы (вступит в силу после перезапуска)</translation>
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
        <translation>Настройки сети</translation>
    </message>
    <message>
        <source>Request user name and avatar from the server</source>
        <translation>Запрашивать имя и аватар пользователя с сервера</translation>
    </message>
    <message>
        <source>Work with the following "VKontakte" login/pass</source>
        <translation>Работать со следующими логином и паролем «ВКонтакте»</translation>
    </message>
    <message>
        <source>Login (e-mail)</source>
        <translation>Логин (e-mail)</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Store password (not safe)</source>
        <translation>Сохранять пароль (небезопасно)</translation>
    </message>
    <message>
        <source>Autoupdate online status for the users list every</source>
        <translation>Обновлять статус пользователей из списка каждые</translation>
    </message>
    <message>
        <source> min</source>
        <translation> мин</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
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
        <translation>Quorvel работает в системном трее, а на этом рабочем столе его нет, поэтому программа не может запуститься.

В GNOME установите и включите расширение «AppIndicator and KStatusNotifierItem Support» (в Debian — пакет gnome-shell-extension-appindicator), затем запустите Quorvel снова.</translation>
    </message>
</context>
<context>
    <name>UserInfoForm</name>
    <message>
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Update online status</source>
        <translation>Обновить статус</translation>
    </message>
    <message>
        <source>Update user info</source>
        <translation>Обновить сведения о пользователе</translation>
    </message>
    <message>
        <source>User's photo</source>
        <translation>Фото пользователя</translation>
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
        <translation>&lt;/strong&gt;&lt;br&gt;Имя: &lt;strong&gt;</translation>
    </message>
    <message>
        <source>&lt;/strong&gt;&lt;br&gt;Status: &lt;strong&gt;</source>
        <translation>&lt;/strong&gt;&lt;br&gt;Статус: &lt;strong&gt;</translation>
    </message>
    <message>
        <source>online</source>
        <translation>в сети</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>не в сети</translation>
    </message>
    <message>
        <source>name %1 not found</source>
        <translation>имя %1 не найдено</translation>
    </message>
    <message>
        <source>name %1: no answer</source>
        <translation>имя %1: нет ответа</translation>
    </message>
</context>
<context>
    <name>quorvel</name>
    <message>
        <source>Photo albums</source>
        <translation>Фотоальбомы</translation>
    </message>
    <message>
        <source>Photo with</source>
        <translation>Фотографии с пользователем</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Заметки</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Вопросы</translation>
    </message>
    <message>
        <source>Friends</source>
        <translation>Друзья</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видеозаписи</translation>
    </message>
    <message>
        <source>Video with</source>
        <translation>Видео с пользователем</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Аудиозаписи</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Приложения</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Группы</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Настройки...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>Quorvel </source>
        <translation>Quorvel </translation>
    </message>
    <message>
        <source>Save favorite list</source>
        <translation>Сохранить список избранных</translation>
    </message>
    <message>
        <source>Users lists (*.qvl)</source>
        <translation>Списки пользователей (*.qvl)</translation>
    </message>
    <message>
        <source>Favorite list not saved</source>
        <translation>Список избранных не сохранён</translation>
    </message>
    <message>
        <source>The favorite users list could not be saved to
%1

%2</source>
        <translation>Не удалось сохранить список избранных в файл
%1

%2</translation>
    </message>
    <message>
        <source>When Quorvel last ended, the favorite users list could not be saved to
%1

%2</source>
        <translation>При последнем завершении Quorvel не удалось сохранить список избранных в файл
%1

%2</translation>
    </message>
    <message>
        <source>Favorite pictures missing</source>
        <translation>Нет картинок избранных</translation>
    </message>
    <message>
        <source>The file
%1
was changed or removed by another program after Quorvel loaded the favorite users list from it. The pictures still to be read from it are missing; the users and their names are not affected.</source>
        <translation>Файл
%1
был изменён или удалён другой программой после того, как Quorvel загрузил из него список избранных. Картинки, которые ещё предстояло из него прочитать, недоступны; пользователи и их имена не затронуты.</translation>
    </message>
    <message>
        <source>Favorite list damaged</source>
        <translation>Список избранных повреждён</translation>
    </message>
    <message>
        <source>The favorite users list
%1
could not be read whole. The users that could be read are in the list; the file as it was is kept as
%2</source>
        <translation>Список избранных
%1
не удалось прочитать целиком. Пользователи, которых удалось прочитать, есть в списке; файл в прежнем виде сохранён как
%2</translation>
    </message>
    <message>
        <source>The favorite users list
%1
could not be read whole, nor copied aside. It is left as it is: changes to the list in this session will not be saved to it.</source>
        <translation>Список избранных
%1
не удалось ни прочитать целиком, ни скопировать. Он оставлен как есть: изменения списка в этом сеансе в него не сохранятся.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 уже существует.
Заменить его?</translation>
    </message>
    <message>
        <source>Favorite list not loaded</source>
        <translation>Список избранных не загружен</translation>
    </message>
    <message>
        <source>The favorite users list could not be read from
%1

%2</source>
        <translation>Не удалось прочитать список избранных из файла
%1

%2</translation>
    </message>
    <message>
        <source>The file
%1
is not a favorite users list, or it is damaged before its first user. The list was left as it was.</source>
        <translation>Файл
%1
не является списком избранных или повреждён до первого пользователя. Список оставлен без изменений.</translation>
    </message>
    <message>
        <source>The file
%1
is damaged. The users before the damage were loaded: %2.</source>
        <translation>Файл
%1
повреждён. Загружены пользователи до места повреждения: %2.</translation>
    </message>
    <message>
        <source>Load favorite list</source>
        <translation>Загрузить список избранных</translation>
    </message>
    <message>
        <source>Save current favorite list?</source>
        <translation>Сохранить текущий список избранных?</translation>
    </message>
    <message>
        <source>The current favorite users list is changed.
Any unsaved data will be lost.
Do you want to save the list?</source>
        <translation>Текущий список избранных изменён.
Несохранённые данные будут потеряны.
Сохранить список?</translation>
    </message>
    <message>
        <source>Online help</source>
        <translation>Справка в Интернете</translation>
    </message>
    <message>
        <source>About Quorvel</source>
        <translation>О программе Quorvel</translation>
    </message>
</context>
<context>
    <name>quorvelClass</name>
    <message>
        <source>User ID</source>
        <translation>ID пользователя</translation>
    </message>
    <message>
        <source>Insert user ID here</source>
        <translation>Вставьте сюда ID пользователя</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Close/Minimize</source>
        <translation>Закрыть/свернуть в трей</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Add user to the favorite list</source>
        <translation>Добавить пользователя в избранное</translation>
    </message>
    <message>
        <source>Open/close user info window</source>
        <translation>Открыть/закрыть окно сведений о пользователе</translation>
    </message>
    <message>
        <source>Remove user from the favorite list</source>
        <translation>Убрать пользователя из избранного</translation>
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
        <translation>Имя</translation>
    </message>
    <message>
        <source>Favorite users</source>
        <translation>Избранные пользователи</translation>
    </message>
    <message>
        <source>Change "links buttons" function</source>
        <translation>Переключить набор кнопок-ссылок</translation>
    </message>
    <message>
        <source>Clear favorite users list</source>
        <translation>Очистить список избранных</translation>
    </message>
    <message>
        <source>Load favorite users list</source>
        <translation>Загрузить список избранных</translation>
    </message>
    <message>
        <source>Save favorite users list</source>
        <translation>Сохранить список избранных</translation>
    </message>
    <message>
        <source>Move user's position up</source>
        <translation>Переместить пользователя выше</translation>
    </message>
    <message>
        <source>Move user's position down</source>
        <translation>Переместить пользователя ниже</translation>
    </message>
    <message>
        <source>Reload user info from the server</source>
        <translation>Заново загрузить сведения о пользователе с сервера</translation>
    </message>
    <message>
        <source>Get user online status</source>
        <translation>Узнать, в сети ли пользователь</translation>
    </message>
</context>
</TS>
